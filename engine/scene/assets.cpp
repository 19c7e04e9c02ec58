#include "engine/scene/assets.h"
#include "engine/scene/primitives.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#endif

#include "engine/core/json_file.h"
#include "engine/core/registry.h"
#include "engine/scene/loader.h"

namespace r20 {

namespace {
Color read_color(const nlohmann::json& j, const std::string& file, const std::string& path) {
  if (!j.is_array() || j.size() != 4)
    throw SceneError(file, path, "a colour [r, g, b, a] with channels 0..1");
  Color c;
  for (int i = 0; i < 4; ++i) {
    if (!j[i].is_number() || !std::isfinite(j[i].get<float>()))
      throw SceneError(file, path + "/" + std::to_string(i), "a number");
    c[i] = j[i].get<float>();
  }
  return c;
}
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
// The cores this process may run on (a launch pinned to two of them gets one worker, not seven
// that would take turns on those two).
std::size_t usable_cores() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}
#endif
const nlohmann::json& section(const nlohmann::json& j, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  auto it = j.find(key);
  return it == j.end() ? empty : *it;
}
}  // namespace

AssetDb::AssetDb(std::filesystem::path assets_dir) : dir_(std::move(assets_dir)) {
  const auto file = dir_ / "assets.json";
  const std::string f = file.string();
  JsonFileError err;
  nlohmann::json j;
  if (!read_json_file(file, j, err)) {
    if (err.missing) return;  // a game may have no named assets
    throw SceneError(f, err.path, err.expected);
  }
  if (!j.is_object()) throw SceneError(f, "", "a JSON object");
  for (auto& [key, v] : j.items())
    if (key != "textures" && key != "materials" && key != "clips" && key != "meshes")
      throw SceneError(f, "/" + key, "one of textures, materials, clips, meshes");
  for (auto& [name, t] : section(j, "textures").items()) {
    auto tex = std::make_unique<Texture>();
    tex->name = name;
    const std::string p = "/textures/" + name;
    if (t.is_object() && t.contains("file") && t["file"].is_string())
      tex->path = (dir_ / t["file"].get<std::string>()).string();
    else if (t.is_object() && t.contains("color"))
      tex->color = read_color(t["color"], f, p + "/color");
    else
      throw SceneError(f, p, "{\"file\": \"textures/x.png\"} or {\"color\": [r, g, b, a]}");
    textures_[name] = std::move(tex);
  }
  for (auto& [name, m] : section(j, "materials").items()) {
    const std::string p = "/materials/" + name;
    if (!m.is_object()) throw SceneError(f, p, "an object with color and texture");
    auto mat = std::make_unique<Material>();
    mat->name = name;
    for (auto& [k, v] : m.items()) {
      if (k == "color") mat->color = read_color(v, f, p + "/color");
      else if (k == "texture") {
        if (!v.is_string() || !texture(v.get<std::string>()))
          throw SceneError(f, p + "/texture", "the name of a texture listed under textures");
        mat->texture = texture(v.get<std::string>());
      } else if (k == "unlit") {
        if (!v.is_boolean()) throw SceneError(f, p + "/unlit", "true or false");
        mat->unlit = v.get<bool>();
      } else if (k == "castsShadow") {
        if (!v.is_boolean()) throw SceneError(f, p + "/castsShadow", "true or false");
        mat->casts_shadow = v.get<bool>();
      } else if (k == "surface") {
        static const std::pair<const char*, Surface> kinds[] = {
            {"plain", Surface::plain}, {"road", Surface::road},     {"grass", Surface::grass},
            {"water", Surface::water}, {"fire", Surface::fire},     {"mud", Surface::mud},
            {"verge", Surface::verge}, {"slowmo", Surface::slowmo}, {"sky", Surface::sky}};
        const nlohmann::json& value = v;  // clang 14 cannot capture a structured binding
        const auto* found = std::find_if(std::begin(kinds), std::end(kinds), [&](const auto& e) {
          return value.is_string() && value.get<std::string>() == e.first;
        });
        if (found == std::end(kinds))
          throw SceneError(f, p + "/surface", "plain, road, grass, water, fire, mud, verge, slowmo or sky");
        mat->surface = found->second;
      } else throw SceneError(f, p + "/" + k, "one of color, texture, unlit, surface, castsShadow");
    }
    materials_[name] = std::move(mat);
  }
  for (auto& [name, c] : section(j, "clips").items()) {
    if (!c.is_string()) throw SceneError(f, "/clips/" + name, "the path of a sound file");
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->path = (dir_ / c.get<std::string>()).string();
    clips_[name] = std::move(clip);
  }
  for (auto& [name, m] : section(j, "meshes").items()) {
    const std::string p = "/meshes/" + name;
    if (!m.is_object() || !m.contains("primitive") || !m["primitive"].is_string())
      throw SceneError(f, p, "{\"primitive\": \"box\"}");
    auto mesh = make_primitive_mesh(m["primitive"].get<std::string>());
    if (!mesh) throw SceneError(f, p + "/primitive", "box, cylinder, sphere, plane, quad or wedge");
    mesh->name = name;
    meshes_[name] = std::move(mesh);
  }
}

Texture* AssetDb::texture(const std::string& name) {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}

Material* AssetDb::material(const std::string& name) {
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second.get();
}

Mesh* AssetDb::mesh(const std::string& name) {
  auto it = meshes_.find(name);
  if (it != meshes_.end()) return it->second.get();
  auto m = make_primitive_mesh(name);
  if (!m) return nullptr;
  m->name = name;
  return (meshes_[name] = std::move(m)).get();
}

AudioClip* AssetDb::clip(const std::string& name) {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second.get();
}

const Prefab* AssetDb::prefab(const std::string& name) {
  auto it = prefabs_.find(name);
  if (it != prefabs_.end()) return it->second.get();
  const auto file = dir_ / name;
  JsonFileError err;
  auto p = std::make_unique<Prefab>();
  if (Document d; take_warm(file.string(), file, d)) p->root = std::move(d.root);
  else if (!read_json_file(file, p->root, err))
    throw SceneError(file.string(), err.path, err.missing ? "a prefab file that exists" : err.expected);
  p->name = name;
  p->file = file;
  if (!p->root.is_object()) throw SceneError(file.string(), "", "a JSON object describing one object");
  return (prefabs_[name] = std::move(p)).get();
}

// A batch of files parsed by worker threads. Each job is taken once, by a worker or by the
// thread that needs it first; a job's result is read only after its state says done.
struct AssetDb::ParseBatch {
  struct Job {
    std::filesystem::path file;
    Document doc;
    bool ok = false;
    std::atomic<int> state{0};  // 0 waiting, 1 being parsed, 2 done
  };
  std::filesystem::path dir;  // the assets folder, which include paths are relative to
  std::deque<Job> jobs;  // fixed before the workers start
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::thread> threads;

  bool claim(Job& j) {
    int waiting = 0;
    return j.state.compare_exchange_strong(waiting, 1);
  }
  void run(Job& j) {
    try {
      JsonFileError err;
      j.ok = read_json_file(j.file, j.doc.root, err);
      if (j.ok) AssetDb::list_includes(j.doc, dir);
    } catch (...) {
      j.ok = false;  // out of memory and the like: document() tries again and reports it
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      j.state = 2;
    }
    cv.notify_all();
  }
  void work() {
    for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();)
      if (claim(jobs[i])) run(jobs[i]);
  }
  Job& wait(std::size_t i) {
    Job& j = jobs[i];
    if (claim(j)) {
      run(j);
    } else {
      std::unique_lock<std::mutex> lock(mutex);
      cv.wait(lock, [&] { return j.state == 2; });
    }
    return j;
  }
  ~ParseBatch() {
    for (auto& t : threads) t.join();
  }
};

// The warm-up: one thread works through a queue of files, in order, adding the include files
// and prefabs each one names as it goes. Everything it shares is under the mutex; a parsed file
// waits in `ready` until a load takes it.
struct AssetDb::WarmUp {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::filesystem::path> queue;
  std::set<std::string> seen;             // every file ever queued
  std::map<std::string, Document> ready;  // parsed and not yet taken
  std::string busy;                       // the file being parsed now
  bool finished = false;
  std::atomic<bool> stop{false};
  std::thread thread;

  // The files an include or a prefab instance names, anywhere down the object tree.
  static void named_files(const nlohmann::json& j, const std::filesystem::path& dir, std::vector<std::filesystem::path>& out,
                          int depth) {
    if (depth > kMaxJsonDepth) return;
    if (j.is_array()) {
      for (const auto& e : j)
        if (e.is_object()) named_files(e, dir, out, depth + 1);
      return;
    }
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      if ((k == "include" || k == "prefab") && it->is_string()) out.push_back(dir / it->get_ref<const std::string&>());
      else if (k == "objects" || k == "children" || k == "object") named_files(*it, dir, out, depth + 1);
    }
  }

  void run(const std::filesystem::path& dir) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stop && !queue.empty()) {
      const std::filesystem::path file = std::move(queue.front());
      queue.pop_front();
      busy = file.string();
      lock.unlock();
      Document d;
      std::vector<std::filesystem::path> found;
      std::error_code ec;
      d.written = std::filesystem::last_write_time(file, ec);
      if (!ec) d.size = std::filesystem::file_size(file, ec);
      bool ok = false;
      if (!ec) {
        try {
          JsonFileError err;
          ok = read_json_file(file, d.root, err);  // a failure is left for the load to report
          if (ok) named_files(d.root, dir, found, 0);
          if (ok) list_includes(d, dir);
        } catch (...) {
          ok = false;
        }
      }
      lock.lock();
      if (ok) ready[busy] = std::move(d);
      for (auto& f : found)
        if (seen.insert(f.string()).second) queue.push_back(std::move(f));
      busy.clear();
      cv.notify_all();
    }
    finished = true;
    cv.notify_all();
  }

  // A parsed file for a load: waits while it is being parsed; a file still queued leaves the
  // queue (the load reads it itself).
  bool take(const std::string& key, Document& out) {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [&] { return busy != key; });
    if (auto it = ready.find(key); it != ready.end()) {
      out = std::move(it->second);
      ready.erase(it);
      return true;
    }
    std::erase_if(queue, [&](const std::filesystem::path& f) { return f.string() == key; });
    return false;
  }
  // Whether a take() of the file will find it (ready or being parsed); a file still queued
  // leaves the queue, for the caller to parse.
  bool holds(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex);
    if (busy == key || ready.count(key)) return true;
    std::erase_if(queue, [&](const std::filesystem::path& f) { return f.string() == key; });
    return false;
  }
  ~WarmUp() {
    stop = true;
    if (thread.joinable()) thread.join();
  }
};

namespace {
void includes_in(const nlohmann::json& list, const std::filesystem::path& dir, std::vector<std::filesystem::path>& out,
                 int depth) {
  if (!list.is_array() || depth > kMaxJsonDepth) return;
  for (const nlohmann::json& o : list) {
    if (!o.is_object()) continue;
    for (auto it = o.begin(); it != o.end(); ++it) {
      const std::string& k = it.key();
      if (k == "include" && it->is_string()) out.push_back(dir / it->get_ref<const std::string&>());
      else if (k == "children") includes_in(*it, dir, out, depth + 1);
    }
  }
}
}  // namespace

void AssetDb::list_includes(Document& d, const std::filesystem::path& dir) {
  d.includes.clear();
  if (d.root.is_object())
    if (auto it = d.root.find("objects"); it != d.root.end()) includes_in(*it, dir, d.includes, 0);
}

const std::vector<std::filesystem::path>& AssetDb::includes_of(const std::filesystem::path& file) {
  static const std::vector<std::filesystem::path> none;
  auto it = documents_.find(file.string());
  return it == documents_.end() ? none : it->second.includes;
}

bool AssetDb::take_warm(const std::string& key, const std::filesystem::path& file, Document& out) {
  Document d;
  if (!warm_ || !warm_->take(key, d)) return false;
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
  if (ec || d.written != written || d.size != size) return false;  // changed since: read it again
  out = std::move(d);
  return true;
}

void AssetDb::warm_up(const std::vector<std::filesystem::path>& scene_files) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)scene_files;  // no threads in this build: each load parses what it needs
#else
  if (warm_) return;
  auto w = std::make_unique<WarmUp>();
  for (const auto& f : scene_files) {
    if (documents_.count(f.string()) || !w->seen.insert(f.string()).second) continue;
    w->queue.push_back(f);
  }
  if (w->queue.empty()) return;
  WarmUp* raw = w.get();
  try {
    w->thread = std::thread([raw, dir = dir_] { raw->run(dir); });
  } catch (const std::system_error&) {
    return;  // no thread to be had: the loads parse as they go
  }
  warm_ = std::move(w);
#endif
}

bool AssetDb::wait_warm_up() {
  if (!warm_) return false;
  std::unique_lock<std::mutex> lock(warm_->mutex);
  warm_->cv.wait(lock, [&] { return warm_->finished; });
  return true;
}

const nlohmann::json& AssetDb::document(const std::filesystem::path& file) {
  const std::string key = file.string();
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
  if (auto s = started_.find(key); s != started_.end()) {
    ParseBatch::Job& j = s->second.batch->wait(s->second.job);
    started_.erase(s);
    if (!ec && j.ok && j.doc.written == written && j.doc.size == size) return (documents_[key] = std::move(j.doc)).root;
  }
  auto it = documents_.find(key);
  if (!ec && it != documents_.end() && it->second.written == written && it->second.size == size) return it->second.root;
  if (it != documents_.end()) documents_.erase(it);
  Document d{written, size, {}, {}};
  if (!ec && take_warm(key, file, d)) return (documents_[key] = std::move(d)).root;
  JsonFileError err;
  if (!read_json_file(file, d.root, err))
    throw SceneError(key, err.path, err.missing ? "a scene file that exists" : err.expected);
  list_includes(d, dir_);
  return (documents_[key] = std::move(d)).root;
}

AssetDb::~AssetDb() {
  warm_.reset();  // stops after the file it is parsing
  settle();
}

void AssetDb::prefetch(const std::vector<std::filesystem::path>& files) {
  auto batch = std::make_unique<ParseBatch>();
  batch->dir = dir_;
  std::vector<std::string> keys;
  for (const auto& file : files) {
    std::string key = file.string();
    if (started_.count(key) || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) continue;  // missing or unreadable: document() reports it in scene order
    auto it = documents_.find(key);
    if (it != documents_.end() && it->second.written == written && it->second.size == size) continue;
    if (warm_ && warm_->holds(key)) continue;  // document() takes it from there
    ParseBatch::Job& j = batch->jobs.emplace_back();
    j.file = file;
    j.doc.written = written;
    j.doc.size = size;
    keys.push_back(std::move(key));
  }
  if (batch->jobs.empty()) return;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  const std::size_t workers = 0;  // no threads in this build: document() parses each in turn
#else
  const std::size_t cores = usable_cores();
  // The reading thread works too (it parses what it needs first), so one fewer worker than cores.
  const std::size_t workers = std::min<std::size_t>({cores - 1, batch->jobs.size(), 8});
#endif
  for (std::size_t t = 0; t < workers; ++t) {
    try {
      batch->threads.emplace_back([b = batch.get()] { b->work(); });
    } catch (const std::system_error&) {
      break;  // no more threads to be had: document() parses what is left
    }
  }
  for (std::size_t i = 0; i < keys.size(); ++i) started_[keys[i]] = Started{batch.get(), i};
  batches_.push_back(std::move(batch));
}

void AssetDb::settle() {
  started_.clear();
  batches_.clear();  // joins the workers; results not taken are dropped (they would be checked anyway)
}

Material* AssetDb::copy_material(const Material& m, const SceneObject& owner) {
  auto c = std::make_unique<Material>(m);
  c->shared = false;
  material_copies_.push_back({std::move(c), ObjectRef(&owner)});
  return material_copies_.back().asset.get();
}

Mesh* AssetDb::copy_mesh(const Mesh& m, const SceneObject& owner) {
  auto c = std::make_unique<Mesh>(m);
  c->shared = false;
  c->gpu.reset();
  mesh_copies_.push_back({std::move(c), ObjectRef(&owner)});
  return mesh_copies_.back().asset.get();
}

std::size_t AssetDb::drop_orphan_copies() {
  const std::size_t before = copy_count();
  // Freeing a mesh copy also lets go of its upload; the renderer frees the GPU side with it.
  std::erase_if(material_copies_, [](const Copy<Material>& c) { return !c.owner; });
  std::erase_if(mesh_copies_, [](const Copy<Mesh>& c) { return !c.owner; });
  return before - copy_count();
}

std::string asset_name(const Material* a) { return a->name; }
std::string asset_name(const Texture* a) { return a->name; }
std::string asset_name(const Mesh* a) { return a->name; }
std::string asset_name(const AudioClip* a) { return a->name; }
std::string asset_name(const Prefab* a) { return a->name; }

}  // namespace r20
