#include "engine/scene/assets.h"
#include "engine/scene/primitives.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>
#include <thread>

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
      } else throw SceneError(f, p + "/" + k, "one of color, texture, unlit, surface");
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
  if (!read_json_file(file, p->root, err))
    throw SceneError(file.string(), err.path, err.missing ? "a prefab file that exists" : err.expected);
  p->name = name;
  p->file = file;
  if (!p->root.is_object()) throw SceneError(file.string(), "", "a JSON object describing one object");
  return (prefabs_[name] = std::move(p)).get();
}

const nlohmann::json& AssetDb::document(const std::filesystem::path& file) {
  const std::string key = file.string();
  std::error_code ec;
  const auto written = std::filesystem::last_write_time(file, ec);
  const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
  auto it = documents_.find(key);
  if (!ec && it != documents_.end() && it->second.written == written && it->second.size == size) return it->second.root;
  if (it != documents_.end()) documents_.erase(it);
  Document d{written, size, {}};
  JsonFileError err;
  if (!read_json_file(file, d.root, err))
    throw SceneError(key, err.path, err.missing ? "a scene file that exists" : err.expected);
  return (documents_[key] = std::move(d)).root;
}

std::vector<const nlohmann::json*> AssetDb::prefetch(const std::vector<std::filesystem::path>& files) {
  struct Job {
    std::filesystem::path file;
    Document doc;
    bool ok = false;
  };
  std::vector<Job> jobs;
  std::vector<std::string> held;
  std::set<std::string> seen;
  for (const auto& file : files) {
    std::string key = file.string();
    if (!seen.insert(key).second) continue;
    std::error_code ec;
    const auto written = std::filesystem::last_write_time(file, ec);
    const std::uintmax_t size = ec ? 0 : std::filesystem::file_size(file, ec);
    if (ec) continue;  // missing or unreadable: document() reports it in scene order
    auto it = documents_.find(key);
    if (it == documents_.end() || it->second.written != written || it->second.size != size)
      jobs.push_back(Job{file, Document{written, size, {}}, false});
    held.push_back(std::move(key));
  }
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      try {
        JsonFileError err;
        jobs[i].ok = read_json_file(jobs[i].file, jobs[i].doc.root, err);
      } catch (...) {
        jobs[i].ok = false;  // out of memory and the like: document() tries again and reports it
      }
    }
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  const std::size_t helpers = 0;  // no threads in this build: parse one after another
#else
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t helpers = jobs.size() < 2 ? 0 : std::min<std::size_t>({cores, jobs.size(), 8}) - 1;
#endif
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < helpers; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the ones started and this one share the files
    }
  }
  work();
  for (auto& t : threads) t.join();
  for (auto& j : jobs)
    if (j.ok) documents_[j.file.string()] = std::move(j.doc);
  std::vector<const nlohmann::json*> out;
  for (const auto& key : held) {
    auto it = documents_.find(key);
    if (it != documents_.end()) out.push_back(&it->second.root);
  }
  return out;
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
