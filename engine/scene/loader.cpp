// Scene loading in three passes, so a bad file never leaves half a scene in the game:
//   1. read the tree (includes and prefabs spliced in), create objects and components, detached;
//   2. set every field (all references can now be resolved);
//   3. hand the roots to the world, which wakes them in scene order.
// Any error in passes 1-2 throws SceneError and the detached objects are dropped.
#include "engine/scene/loader.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"

namespace r20 {

SceneError::SceneError(std::string file, std::string path, std::string expected)
    : std::runtime_error(file + ": " + (path.empty() ? "/" : path) + ": expected " + expected),
      file_(std::move(file)),
      path_(std::move(path)) {}

namespace {

using nlohmann::json;

constexpr int kMaxObjectDepth = 200;

// The keys an object description may have, found in one pass over it (a scene holds thousands
// of objects: one walk over each beats a lookup per key).
enum Key : unsigned {
  kId, kName, kTag, kActive, kPosition, kRotation, kScale, kSurvive, kComponents, kChildren, kComment, kPrefab, kSet,
  kInclude, kKeyCount, kUnknown = kKeyCount
};
constexpr unsigned bit(Key k) { return 1u << k; }
constexpr unsigned kObjectKeys = bit(kId) | bit(kName) | bit(kTag) | bit(kActive) | bit(kPosition) | bit(kRotation) |
                                 bit(kScale) | bit(kSurvive) | bit(kComponents) | bit(kChildren) | bit(kComment);
constexpr unsigned kInstanceKeys = bit(kPrefab) | bit(kId) | bit(kName) | bit(kTag) | bit(kActive) | bit(kPosition) |
                                   bit(kRotation) | bit(kScale) | bit(kSet) | bit(kComment) | bit(kChildren);

// Compares with a literal of known length (which the compiler turns into a few loads).
template <std::size_t N>
bool is(std::string_view k, const char (&literal)[N]) {
  return k.size() == N - 1 && std::memcmp(k.data(), literal, N - 1) == 0;
}

Key key_of(std::string_view k) {
  switch (k.size()) {
    case 2: return is(k, "id") ? kId : kUnknown;
    case 3: return is(k, "tag") ? kTag : is(k, "set") ? kSet : kUnknown;
    case 4: return is(k, "name") ? kName : kUnknown;
    case 5: return is(k, "scale") ? kScale : kUnknown;
    case 6: return is(k, "active") ? kActive : is(k, "prefab") ? kPrefab : kUnknown;
    case 7: return is(k, "survive") ? kSurvive : is(k, "comment") ? kComment : is(k, "include") ? kInclude : kUnknown;
    case 8: return is(k, "position") ? kPosition : is(k, "rotation") ? kRotation : is(k, "children") ? kChildren : kUnknown;
    case 10: return is(k, "components") ? kComponents : kUnknown;
    default: return kUnknown;
  }
}

struct Keys {
  const json* at[kKeyCount] = {};
  unsigned seen = 0;     // the known keys present
  bool unknown = false;  // a key outside the known ones
  const json* operator[](Key k) const { return at[k]; }
  bool only(unsigned allowed) const { return !unknown && !(seen & ~allowed); }
};

// Every key of an entry in one pass; what kind of entry it is follows from the keys present.
void gather_all(const json& o, Keys& keys) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    const Key k = key_of(it.key());
    if (k == kUnknown) {
      keys.unknown = true;
      continue;
    }
    keys.at[k] = &it.value();
    keys.seen |= bit(k);
  }
}

// Fills `keys` from `o`; returns the first key (in the file's key order) outside `allowed`, or
// nullptr when all are allowed.
const std::string* gather(const json& o, unsigned allowed, Keys& keys) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    const Key k = key_of(it.key());
    if (k == kUnknown || !(allowed & bit(k))) return &it.key();
    keys.at[k] = &it.value();
  }
  return nullptr;
}

struct PendingFields {
  Component* component;
  const TypeInfo* type;
  const json* fields;  // the component's JSON object (keys other than type/enabled are fields)
  const json* root;    // the document it is in, where an error finds its path
  const std::string* file;   // interned by the loader: thousands of components share a few
  const std::string* scope;
};

// The JSON path of `target` inside `root` ("/objects/3/components/0"), found only when an error
// needs it, so that reading thousands of components builds no path strings.
bool path_to(const json& root, const json* target, std::string& path) {
  if (&root == target) return true;
  const std::size_t len = path.size();
  if (root.is_array()) {
    for (std::size_t i = 0; i < root.size(); ++i) {
      path += '/';
      path += std::to_string(i);
      if (path_to(root[i], target, path)) return true;
      path.resize(len);
    }
  } else if (root.is_object()) {
    for (auto it = root.begin(); it != root.end(); ++it) {
      path += '/';
      path += it.key();
      if (path_to(it.value(), target, path)) return true;
      path.resize(len);
    }
  }
  return false;
}

// A JSON number as a float that is finite (false for any other value).
bool read_finite(const json& j, float& out) {
  switch (j.type()) {
    case json::value_t::number_float: out = static_cast<float>(j.get_ref<const json::number_float_t&>()); break;
    case json::value_t::number_integer: out = static_cast<float>(j.get_ref<const json::number_integer_t&>()); break;
    case json::value_t::number_unsigned: out = static_cast<float>(j.get_ref<const json::number_unsigned_t&>()); break;
    default: return false;
  }
  return std::isfinite(out);
}

// The JSON path of what is being read, kept as its parts while the tree is walked: its text is
// made only when an error names it, so reading thousands of entries builds no strings.
class JsonPath {
 public:
  JsonPath() = default;
  explicit JsonPath(const char* root) {
    if (*root) push({root, 0});
  }
  std::size_t size() const { return size_; }
  void resize(std::size_t n) { size_ = n; }  // only ever shorter: back to a length seen before
  JsonPath& operator+=(const char* part) {  // a part such as "/children", which outlives the path
    push({part, 0});
    return *this;
  }
  void push_index(std::size_t i) { push({nullptr, i}); }
  std::string str() const {
    std::string s;
    for (std::size_t i = 0; i < size_; ++i) {
      const Part& p = parts_[i];
      if (p.text) {
        s += p.text;
      } else {
        s += '/';
        s += std::to_string(p.index);
      }
    }
    return s;
  }
  operator std::string() const { return str(); }
  friend std::string operator+(const JsonPath& p, const char* s) { return p.str() + s; }
  friend std::string operator+(const JsonPath& p, const std::string& s) { return p.str() + s; }

 private:
  struct Part {
    const char* text;   // nullptr: a list index
    std::size_t index;
  };
  void push(const Part& p) {
    if (size_ < parts_.size()) parts_[size_] = p;
    else parts_.push_back(p);
    ++size_;
  }
  std::vector<Part> parts_;  // the first size_ are the path; the rest is room kept
  std::size_t size_ = 0;
};

void push_index(JsonPath& path, std::size_t i) { path.push_index(i); }

class Loader final : public LoadContext {
 public:
  explicit Loader(World& w) : world_(w) {}

  std::vector<SceneObject*> load_file(const std::filesystem::path& file) {
    const json& doc = parse(file);
    const std::string f = file.string();
    if (!doc.is_object()) fail(f, "", "a JSON object with \"objects\"");
    for (auto& [k, v] : doc.items())
      if (k != "objects" && k != "comment") fail(f, "/" + k, "only \"objects\" (and \"comment\")");
    if (!doc.contains("objects") || !doc["objects"].is_array()) fail(f, "/objects", "a list of objects");
    std::vector<SceneObject*> roots;
    includes_.insert(std::filesystem::weakly_canonical(file).string());
    prefetch_includes(file);
    root_ = &doc;
    JsonPath path("/objects");
    read_list(doc["objects"], f, path, nullptr, "", roots);
    return roots;
  }

// g++ 12 sees a false out-of-bounds access inside the JSON library's string constructor here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
  std::vector<SceneObject*> load_prefab(const Prefab& p) {
    std::vector<SceneObject*> roots;
    json inst = json::object();
    inst["prefab"] = p.name;
    root_ = &inst;
    JsonPath path;
    Keys keys;
    gather_all(inst, keys);
    read_prefab_instance(inst, keys, p.file.string(), path, nullptr, "", roots);
    return roots;
  }
#pragma GCC diagnostic pop

  void wire() {
    for (auto& pf : pending_) {
      scope_ = *pf.scope;
      auto path = [&pf] {
        std::string p;
        path_to(*pf.root, pf.fields, p);
        return p;
      };
      for (auto& [k, v] : pf.fields->items()) {
        if (const std::string_view key = k; key == "type" || key == "enabled") continue;
        const FieldInfo* fi = pf.type->field(k);
        if (!fi || fi->is_static)
          fail(*pf.file, path() + "/" + k, "a field of " + pf.type->name + " (one of: " + field_list(*pf.type) + ")");
        try {
          fi->load(pf.component, v, *this);
        } catch (const FieldError& e) {
          fail(*pf.file, path() + "/" + k + e.where, e.expected);
        } catch (const SceneError&) {
          throw;
        } catch (const std::exception& e) {
          fail(*pf.file, path() + "/" + k, std::string("a valid value (") + e.what() + ")");
        }
      }
    }
  }

  // Detached objects are owned by the world already; on failure they are removed unseen.
  std::vector<SceneObject*> created;

  // ---- LoadContext ----
  const Registry& registry() const override { return world_.registry(); }
  ObjectRef object(const std::string& ref) override { return ObjectRef(lookup(ref, "object")); }
  Component* component(const std::string& ref, std::string_view type) override {
    const auto colon = ref.find(':');
    SceneObject* o = lookup(ref.substr(0, colon), "component");
    const std::string want = colon == std::string::npos ? std::string(type) : ref.substr(colon + 1);
    const TypeInfo* t = world_.registry().find(want);
    if (!t) throw FieldError{"", "a known component type after ':' (not " + want + ")"};
    for (const auto& c : o->components())
      if (t->is_instance(*c)) return c.get();
    throw FieldError{"", "object " + ref.substr(0, colon) + " to carry a " + want + " component"};
  }
  // Thousands of renderers name a few dozen materials and meshes: each is looked up once a load.
  Material* material(const std::string& n) override {
    if (auto it = materials_.find(n); it != materials_.end()) return it->second;
    return materials_[n] = asset(world_.assets().material(n), "material", n);
  }
  Texture* texture(const std::string& n) override { return asset(world_.assets().texture(n), "texture", n); }
  Mesh* mesh(const std::string& n) override {
    if (auto it = meshes_.find(n); it != meshes_.end()) return it->second;
    return meshes_[n] = asset(world_.assets().mesh(n), "mesh", n);
  }
  AudioClip* clip(const std::string& n) override { return asset(world_.assets().clip(n), "sound clip", n); }
  const Prefab* prefab(const std::string& n) override { return world_.assets().prefab(n); }

 private:
  template <class A>
  A* asset(A* a, const char* what, const std::string& n) {
    if (!a) throw FieldError{"", std::string("the name of a ") + what + " in assets.json (no " + n + ")"};
    return a;
  }

  [[noreturn]] void fail(const std::string& f, const std::string& p, const std::string& e) {
    throw SceneError(f, p, e);
  }

  static std::string field_list(const TypeInfo& t) {
    std::string s;
    for (const auto& f : t.fields)
      if (!f.is_static) s += (s.empty() ? "" : ", ") + f.name;
    return s.empty() ? "none" : s;
  }

  const json& parse(const std::filesystem::path& file) { return world_.assets().document(file); }

  SceneObject* lookup(const std::string& ref, const char* what) {
    if (ref.size() < 2 || ref[0] != '#')
      throw FieldError{"", std::string("a reference \"#id\" to an ") + what};
    const std::string id = ref.substr(1);
    // Innermost prefab scope first: "g1/sub/" then "g1/" then the scene.
    std::string scope = scope_;
    while (true) {
      auto it = ids_.find(scope + id);
      if (it != ids_.end()) return it->second;
      if (scope.empty()) break;
      scope.pop_back();
      const auto slash = scope.rfind('/');
      scope = slash == std::string::npos ? "" : scope.substr(0, slash + 1);
    }
    throw FieldError{"", std::string("a reference to an id in this scene (no object has id \"") + id + "\")"};
  }

  // The include files of a scene are parsed side by side while the scene is read in order; an
  // include's own includes are started when it is reached. Nothing is checked here: whatever is
  // wrong in a file is reported when the in-order read reaches it. The list of a file's includes
  // is made once, when it is parsed.
  void prefetch_includes(const std::filesystem::path& file) {
    std::vector<std::filesystem::path> files;
    for (const auto& f : world_.assets().includes_of(file))
      if (asked_.insert(f.string()).second) files.push_back(f);
    if (!files.empty()) world_.assets().prefetch(files);
  }

  // `p` is the JSON path of what is being read, built in place: each call appends its part and
  // takes it off again before it returns.
  void read_list(const json& list, const std::string& f, JsonPath& p, SceneObject* parent,
                 const std::string& scope, std::vector<SceneObject*>& roots) {
    if (!list.is_array()) fail(f, p, "a list of objects");
    const std::size_t len = p.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
      push_index(p, i);
      read_entry(list[i], f, p, parent, scope, roots);
      p.resize(len);
    }
  }

  // Children one level further down. The depth is bounded (across includes and prefabs too) so
  // that the recursive walks over the tree, here and in the world, stay well inside the stack.
  void read_children(const json& list, const std::string& f, JsonPath& p, SceneObject* parent,
                     const std::string& scope) {
    const std::size_t len = p.size();
    p += "/children";
    if (++depth_ > kMaxObjectDepth)
      fail(f, p, "children nested at most " + std::to_string(kMaxObjectDepth) + " levels deep");
    std::vector<SceneObject*> unused;
    read_list(list, f, p, parent, scope, unused);
    --depth_;
    p.resize(len);
  }

  void read_entry(const json& o, const std::string& f, JsonPath& p, SceneObject* parent,
                  const std::string& scope, std::vector<SceneObject*>& roots) {
    if (!o.is_object()) fail(f, p, "an object description");
    Keys keys;
    gather_all(o, keys);
    if (keys.seen & bit(kInclude)) return read_include(o, f, p, parent, scope, roots);
    if (keys.seen & bit(kPrefab)) return read_prefab_instance(o, keys, f, p, parent, scope, roots);
    read_object(o, keys, f, p, parent, scope, roots);
  }

  void read_include(const json& o, const std::string& f, JsonPath& p, SceneObject* parent,
                    const std::string& scope, std::vector<SceneObject*>& roots) {
    if (o.size() != 1 || !o["include"].is_string()) fail(f, p, "{\"include\": \"file.json\"} alone");
    const auto file = world_.assets_dir() / o["include"].get<std::string>();
    const std::string key = std::filesystem::weakly_canonical(file).string();
    if (includes_.count(key)) fail(f, p + "/include", "no include loop (" + o["include"].get<std::string>() + " is already being read)");
    includes_.insert(key);
    const json& doc = parse(file);
    prefetch_includes(file);
    const std::string inc = file.string();
    if (!doc.is_object() || !doc.contains("objects")) fail(inc, "", "a JSON object with \"objects\"");
    for (auto& [k, v] : doc.items())
      if (k != "objects" && k != "comment") fail(inc, "/" + k, "only \"objects\" (and \"comment\")");
    const json* outer = root_;
    root_ = &doc;
    JsonPath path("/objects");
    read_list(doc["objects"], inc, path, parent, scope, roots);
    root_ = outer;
    includes_.erase(key);
  }

  void read_transform(SceneObject* obj, const Keys& keys, const std::string& f, const JsonPath& p) {
    // Read straight from the stored numbers: thousands of objects carry two or three of these.
    auto vec = [&](Key key, const char* name) {
      const json::array_t* v = keys[key]->get_ptr<const json::array_t*>();
      Vec3 out;
      if (v && v->size() == 3 && read_finite((*v)[0], out.x) && read_finite((*v)[1], out.y) && read_finite((*v)[2], out.z))
        return out;
      fail(f, p + "/" + name, "[x, y, z] numbers within float range");
    };
    if (keys[kPosition]) obj->set_local_position(vec(kPosition, "position"));
    if (keys[kRotation]) obj->set_local_rotation(euler_degrees(vec(kRotation, "rotation")));
    if (keys[kScale]) obj->set_local_scale(vec(kScale, "scale"));
  }

  void read_common(SceneObject* obj, const Keys& keys, const std::string& f, const JsonPath& p,
                   const std::string& scope) {
    if (const json* id = keys[kId]) {
      if (!id->is_string() || id->get_ref<const std::string&>().empty()) fail(f, p + "/id", "a non-empty text id");
      const std::string& own = id->get_ref<const std::string&>();
      if (!ids_.try_emplace(scope + own, obj).second)
        fail(f, p + "/id", "an id used once (\"" + own + "\" is taken)");
    }
    if (const json* name = keys[kName]) {
      if (!name->is_string()) fail(f, p + "/name", "a text");
      obj->set_name(name->get_ref<const std::string&>());
    }
    if (const json* tag = keys[kTag]) {
      if (!tag->is_string()) fail(f, p + "/tag", "a text");
      obj->set_tag(tag->get_ref<const std::string&>());
    }
    if (const json* active = keys[kActive]) {
      if (!active->is_boolean()) fail(f, p + "/active", "true or false");
      obj->set_active(active->get<bool>());
    }
    if (const json* survive = keys[kSurvive]) {
      if (!survive->is_boolean()) fail(f, p + "/survive", "true or false");
      if (survive->get<bool>()) obj->mark_survive();
    }
    read_transform(obj, keys, f, p);
  }

  // `keys`: the object's keys, gathered by the caller.
  SceneObject* read_object(const json& o, const Keys& keys, const std::string& f, JsonPath& p, SceneObject* parent,
                           const std::string& scope, std::vector<SceneObject*>& roots) {
    if (!keys.only(kObjectKeys)) {
      Keys first;
      if (const std::string* bad = gather(o, kObjectKeys, first))
        fail(f, p + "/" + *bad, "an object key (id, name, tag, active, position, rotation, scale, survive, components, children)");
    }
    if (!keys[kName]) fail(f, p + "/name", "a name for the object");
    SceneObject* obj = world_.create_object("", parent);
    created.push_back(obj);
    if (!parent) roots.push_back(obj);
    read_common(obj, keys, f, p, scope);
    const json* children = keys[kChildren];
    obj->reserve(keys[kComponents] && keys[kComponents]->is_array() ? keys[kComponents]->size() : 0,
                 children && children->is_array() ? children->size() : 0);
    if (const json* cs = keys[kComponents]) {
      if (!cs->is_array()) fail(f, p + "/components", "a list of components");
      const std::size_t len = p.size();
      p += "/components";
      const std::size_t list_len = p.size();
      for (std::size_t i = 0; i < cs->size(); ++i) {
        push_index(p, i);
        read_component(obj, (*cs)[i], f, p, scope);
        p.resize(list_len);
      }
      p.resize(len);
    }
    if (children) read_children(*children, f, p, obj, scope);
    return obj;
  }

  void read_component(SceneObject* obj, const json& c, const std::string& f, const JsonPath& p, const std::string& scope) {
    auto type = c.is_object() ? c.find("type") : c.end();
    if (!c.is_object() || type == c.end() || !type->is_string())
      fail(f, p, "a component {\"type\": \"Name\", fields...}");
    const std::string& tn = type->get_ref<const std::string&>();
    const TypeInfo* t = component_type(tn);
    if (!t || !t->create) fail(f, p + "/type", "a known component type (no type \"" + tn + "\")");
    auto enabled = c.find("enabled");
    if (enabled != c.end() && !enabled->is_boolean()) fail(f, p + "/enabled", "true or false");
    Component* comp = obj->add_component(t->create());
    if (enabled != c.end()) comp->set_enabled(enabled->get<bool>());
    pending_.push_back(PendingFields{comp, t, &c, root_, intern(f), intern(scope)});
  }

  // Component types by name, remembered for the load (a scene names a few dozen, thousands of times).
  const TypeInfo* component_type(const std::string& name) {
    auto it = types_.find(name);
    if (it != types_.end()) return it->second;
    const TypeInfo* t = world_.registry().find(name);
    types_.emplace(name, t);
    return t;
  }

  // One stored copy of each file name and scope the pending fields refer to; runs of components
  // from the same file and scope share the last one.
  const std::string* intern(const std::string& text) {
    for (const std::string* last : {last_interned_[0], last_interned_[1]})
      if (last && *last == text) return last;
    const std::string* kept = &interned_.emplace_back(text);
    last_interned_[1] = last_interned_[0];
    last_interned_[0] = kept;
    return kept;
  }

  void read_prefab_instance(const json& o, const Keys& keys, const std::string& f, JsonPath& p, SceneObject* parent,
                            const std::string& scope, std::vector<SceneObject*>& roots) {
    if (!keys.only(kInstanceKeys)) {
      Keys first;
      if (const std::string* bad = gather(o, kInstanceKeys, first))
        fail(f, p + "/" + *bad, "a prefab instance key (prefab, id, name, tag, active, position, rotation, scale, set, children)");
    }
    if (!keys[kPrefab]->is_string()) fail(f, p + "/prefab", "the path of a prefab file");
    const Prefab* pf = nullptr;
    pf = world_.assets().prefab(keys[kPrefab]->get_ref<const std::string&>());
    if (prefab_stack_.count(pf->name)) fail(f, p + "/prefab", "no prefab that contains itself");
    prefab_stack_.insert(pf->name);
    // The instance's objects get ids under "<instance id>/" (or a unique hidden scope).
    const json* id = keys[kId];
    const std::string inner = scope + (id && id->is_string() ? id->get_ref<const std::string&>() : "~" + std::to_string(++anon_)) + "/";
    std::vector<SceneObject*> r;
    auto object = pf->root.find("object");
    const bool wrapped = object != pf->root.end();
    const json* outer = root_;
    root_ = &pf->root;
    JsonPath inner_path(wrapped ? "/object" : "");
    const json& root_object = wrapped ? *object : pf->root;
    if (!root_object.is_object()) fail(pf->file.string(), inner_path, "an object description");
    Keys root_keys;
    gather_all(root_object, root_keys);
    SceneObject* obj = read_object(root_object, root_keys, pf->file.string(), inner_path, parent, inner, r);
    root_ = outer;
    if (!parent) roots.push_back(obj);
    read_common(obj, keys, f, p, scope);  // the instance's id names its root in the outer scope
    if (keys[kChildren]) read_children(*keys[kChildren], f, p, obj, scope);
    if (keys[kSet]) {
      const json& s = *keys[kSet];
      if (!s.is_object()) fail(f, p + "/set", "{\"#local:Type\": {field: value}}");
      for (auto& [target, fields] : s.items()) {
        const std::string sp = p + "/set/" + target;
        if (!fields.is_object()) fail(f, sp, "an object of field values");
        const auto colon = target.find(':');
        if (target.empty() || target[0] != '#' || colon == std::string::npos) fail(f, sp, "a key \"#local:Type\"");
        auto it = ids_.find(inner + target.substr(1, colon - 1));
        if (it == ids_.end()) fail(f, sp, "an id inside the prefab " + pf->name);
        const TypeInfo* t = world_.registry().find(target.substr(colon + 1));
        if (!t) fail(f, sp, "a known component type after ':'");
        Component* comp = nullptr;
        for (const auto& c : it->second->components())
          if (t->is_instance(*c)) { comp = c.get(); break; }
        if (!comp) fail(f, sp, "the prefab object to carry a " + t->name);
        if (fields.contains("enabled")) {
          if (!fields["enabled"].is_boolean()) fail(f, sp + "/enabled", "true or false");
          comp->set_enabled(fields["enabled"].get<bool>());
        }
        // Overrides are wired from the instance's scope after the prefab's own values.
        pending_.push_back(PendingFields{comp, t, &fields, root_, intern(f), intern(scope)});
      }
    }
    prefab_stack_.erase(pf->name);
  }

  World& world_;
  std::unordered_map<std::string, SceneObject*> ids_;
  std::set<std::string> includes_;
  std::set<std::string> asked_;  // include files already handed to the parsing threads
  std::set<std::string> prefab_stack_;
  std::vector<PendingFields> pending_;
  std::unordered_map<std::string, const TypeInfo*> types_;
  std::unordered_map<std::string, Material*> materials_;
  std::unordered_map<std::string, Mesh*> meshes_;
  std::deque<std::string> interned_;
  const std::string* last_interned_[2] = {};
  std::string scope_;
  const json* root_ = nullptr;  // the document being read
  int anon_ = 0;
  int depth_ = 0;
};

// Reads and wires objects without adding them to the world; on any error the detached objects
// are dropped unseen and the error goes on.
template <class Read>
std::vector<SceneObject*> read_detached(World& world, Read&& read) {
  Loader loader(world);
  struct Settle {  // the parsing threads end with the read, whichever way it ends
    AssetDb& assets;
    ~Settle() { assets.settle(); }
  } settle{world.assets()};
  try {
    std::vector<SceneObject*> roots = read(loader);
    loader.wire();
    return roots;
  } catch (...) {
    for (SceneObject* o : loader.created)
      if (!o->parent()) world.destroy(o);
    throw;
  }
}

}  // namespace

void load_scene_file(World& world, const std::filesystem::path& file) {
  for (SceneObject* r : read_detached(world, [&](Loader& l) { return l.load_file(file); })) world.adopt(r);
}

SceneObject* instantiate(World& world, const Prefab& prefab, const Vec3& position, const Quat& rotation) {
  SceneObject* r = read_detached(world, [&](Loader& l) { return l.load_prefab(prefab); }).front();
  r->set_position(position);
  r->set_rotation(rotation);
  world.adopt(r);
  return r;
}

}  // namespace r20
