#pragma once
// The type registry: every component class lists its fields and public operations by name, once,
// in its reflect() function. The scene loader wires fields from it, buttons and timed calls run
// operations through it, and the console reads fields through it. Unknown names and wrong kinds
// are errors that name what was expected; nothing is silently ignored.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace r20 {

using Json = nlohmann::json;
struct Material;
struct Texture;
struct Mesh;
struct AudioClip;
struct Prefab;

// Thrown by field loaders; `where` is the part of the JSON path below the field ("/2").
struct FieldError {
  std::string where;
  std::string expected;
};

// What a field loader may ask of the scene being loaded.
class Registry;
class World;
struct LaunchOptions;
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual const Registry& registry() const = 0;
  virtual ObjectRef object(const std::string& ref) = 0;                 // "#id"
  virtual Component* component(const std::string& ref, std::string_view type) = 0;  // "#id[:Type]"
  virtual Material* material(const std::string& name) = 0;
  virtual Texture* texture(const std::string& name) = 0;
  virtual Mesh* mesh(const std::string& name) = 0;
  virtual AudioClip* clip(const std::string& name) = 0;
  virtual const Prefab* prefab(const std::string& name) = 0;
};

// An operation's argument, as a button, a timed call or the console passes it.
enum class ArgKind { None, Int, Float, Bool, Text, Object };
using ArgValue = std::variant<std::monostate, std::int32_t, float, bool, std::string, ObjectRef>;
const char* arg_kind_name(ArgKind k);

struct FieldInfo {
  std::string name;
  std::string kind;  // "integer", "object reference", ... for error messages
  bool is_static = false;
  std::function<void(Component*, const Json&, LoadContext&)> load;
  std::function<std::string(const Component*)> print;
  std::function<int(const Component*)> count;  // entries of a list field, -1 otherwise
};

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool is_sequence = false;
  std::function<void(Component&, const ArgValue&)> call;
};

struct TypeInfo {
  std::string name;
  bool is_behaviour = false;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> is_instance;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<std::function<void()>> launch_resets;  // class-wide values back to their start

  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
};

// ---- how each C++ field type is read from a scene file and printed on the console ----------
std::string format_number(float v);  // shortest text that reads back: 20, 19.98, 0.5

template <class T, class = void>
struct FieldTraits;  // specialised below for every supported field type

template <>
struct FieldTraits<std::int32_t> {
  static constexpr const char* kind = "integer";
  static void load(std::int32_t& v, const Json& j, LoadContext&);
  static std::string print(const std::int32_t& v) { return std::to_string(v); }
};
template <>
struct FieldTraits<float> {
  static constexpr const char* kind = "number";
  static void load(float& v, const Json& j, LoadContext&);
  static std::string print(const float& v) { return format_number(v); }
};
template <>
struct FieldTraits<bool> {
  static constexpr const char* kind = "true or false";
  static void load(bool& v, const Json& j, LoadContext&);
  static std::string print(const bool& v) { return v ? "true" : "false"; }
};
template <>
struct FieldTraits<std::string> {
  static constexpr const char* kind = "text";
  static void load(std::string& v, const Json& j, LoadContext&);
  static std::string print(const std::string& v) { return v; }
};
template <>
struct FieldTraits<Vec2> {
  static constexpr const char* kind = "[x, y]";
  static void load(Vec2& v, const Json& j, LoadContext&);
  static std::string print(const Vec2& v);
};
template <>
struct FieldTraits<Vec3> {
  static constexpr const char* kind = "[x, y, z]";
  static void load(Vec3& v, const Json& j, LoadContext&);
  static std::string print(const Vec3& v);
};
template <>
struct FieldTraits<Vec4> {
  static constexpr const char* kind = "[r, g, b, a]";
  static void load(Vec4& v, const Json& j, LoadContext&);
  static std::string print(const Vec4& v);
};
template <>
struct FieldTraits<Quat> {
  static constexpr const char* kind = "Euler angles [x, y, z] in degrees";
  static void load(Quat& v, const Json& j, LoadContext&);
  static std::string print(const Quat& v);
};
template <>
struct FieldTraits<ObjectRef> {
  static constexpr const char* kind = "object reference \"#id\" or null";
  static void load(ObjectRef& v, const Json& j, LoadContext& ctx);
  static std::string print(const ObjectRef& v);
};
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr const char* kind = "component reference \"#id\" or \"#id:Type\" or null";
  static void load(Ref<T>& v, const Json& j, LoadContext& ctx) {
    if (j.is_null()) { v = Ref<T>(); return; }
    if (!j.is_string()) throw FieldError{"", kind};
    Component* c = ctx.component(j.get<std::string>(), T::kTypeName);
    T* t = dynamic_cast<T*>(c);
    if (!t) throw FieldError{"", std::string("a ") + std::string(T::kTypeName) + " component"};
    v = Ref<T>(t);
  }
  static std::string print(const Ref<T>& v) { return v ? v->describe() : "none"; }
};

// Named assets: a field of one of these pointer types takes the asset's name.
std::string asset_name(const Material* a);
std::string asset_name(const Texture* a);
std::string asset_name(const Mesh* a);
std::string asset_name(const AudioClip* a);
std::string asset_name(const Prefab* a);
template <class A>
struct AssetTraits {
  static void load(A*& v, const Json& j, LoadContext& ctx, const char* what) {
    if (j.is_null()) { v = nullptr; return; }
    if (!j.is_string()) throw FieldError{"", std::string("the name of ") + what};
    const std::string n = j.get<std::string>();
    if constexpr (std::is_same_v<A, Material>) v = ctx.material(n);
    else if constexpr (std::is_same_v<A, Texture>) v = ctx.texture(n);
    else if constexpr (std::is_same_v<A, Mesh>) v = ctx.mesh(n);
    else if constexpr (std::is_same_v<A, AudioClip>) v = ctx.clip(n);
  }
};
#define R20_ASSET_TRAITS(A, WHAT)                                                          \
  template <>                                                                              \
  struct FieldTraits<A*> {                                                                 \
    static constexpr const char* kind = "the name of " WHAT;                              \
    static void load(A*& v, const Json& j, LoadContext& ctx) {                             \
      AssetTraits<A>::load(v, j, ctx, WHAT);                                               \
    }                                                                                      \
    static std::string print(A* const& v) { return v ? asset_name(v) : "none"; }          \
  };
R20_ASSET_TRAITS(Material, "a material")
R20_ASSET_TRAITS(Texture, "a texture")
R20_ASSET_TRAITS(Mesh, "a mesh")
R20_ASSET_TRAITS(AudioClip, "a sound clip")
#undef R20_ASSET_TRAITS
template <>
struct FieldTraits<const Prefab*> {
  static constexpr const char* kind = "the name of a prefab file";
  static void load(const Prefab*& v, const Json& j, LoadContext& ctx);
  static std::string print(const Prefab* const& v) { return v ? asset_name(v) : "none"; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* kind = "integer";
  static void load(E& v, const Json& j, LoadContext& ctx) {
    std::int32_t i = 0;
    FieldTraits<std::int32_t>::load(i, j, ctx);
    v = static_cast<E>(i);
  }
  static std::string print(const E& v) { return std::to_string(static_cast<int>(v)); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr const char* kind = "a list";
  static void load(std::vector<T>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) throw FieldError{"", std::string("a list of ") + FieldTraits<T>::kind};
    v.clear();
    v.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      try {
        FieldTraits<T>::load(v[i], j[i], ctx);
      } catch (FieldError& e) {
        e.where = "/" + std::to_string(i) + e.where;
        throw;
      }
    }
  }
  static std::string print(const std::vector<T>& v) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (i) s += ", ";
      s += FieldTraits<T>::print(v[i]);
    }
    return s + "]";
  }
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// ---- operations ----------------------------------------------------------------------------
template <class A>
constexpr ArgKind arg_kind_of() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, std::int32_t>) return ArgKind::Int;
  else if constexpr (std::is_same_v<D, float>) return ArgKind::Float;
  else if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_same_v<D, std::string>) return ArgKind::Text;
  else if constexpr (std::is_same_v<D, ObjectRef>) return ArgKind::Object;
  else static_assert(sizeof(A) == 0, "unsupported operation argument type");
}

template <class A>
std::decay_t<A> arg_cast(const ArgValue& v) {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, float>) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return static_cast<float>(*i);
  }
  if (auto* p = std::get_if<D>(&v)) return *p;
  return D{};
}

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class F, class B>
  TypeBuilder& field(std::string name, F B::*member) {
    static_assert(std::is_base_of_v<B, T>, "a field of this class or a base");
    FieldInfo f;
    f.name = std::move(name);
    refuse_taken_field(f.name);
    f.kind = FieldTraits<F>::kind;
    f.load = [member](Component* c, const Json& j, LoadContext& ctx) {
      FieldTraits<F>::load(static_cast<T*>(c)->*member, j, ctx);
    };
    f.print = [member](const Component* c) {
      return FieldTraits<F>::print(static_cast<const T*>(c)->*member);
    };
    f.count = [member](const Component* c) -> int {
      if constexpr (IsVector<F>::value) return static_cast<int>((static_cast<const T*>(c)->*member).size());
      else return -1;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A class-wide value: printed without an instance and reset to `start` at every launch.
  template <class F>
  TypeBuilder& static_field(std::string name, F* value, F start = F{}) {
    FieldInfo f;
    f.name = std::move(name);
    refuse_taken_field(f.name);
    f.kind = FieldTraits<F>::kind;
    f.is_static = true;
    f.print = [value](const Component*) { return FieldTraits<F>::print(*value); };
    f.count = [value](const Component*) -> int {
      if constexpr (IsVector<F>::value) return static_cast<int>(value->size());
      else return -1;
    };
    info_.fields.push_back(std::move(f));
    info_.launch_resets.push_back([value, start] { *value = start; });
    return *this;
  }

  TypeBuilder& on_launch(std::function<void()> reset) {
    info_.launch_resets.push_back(std::move(reset));
    return *this;
  }

  // A public operation with no argument or one argument, returning nothing, a value (ignored
  // when called by name) or a Sequence (started on the behaviour when called by name).
  template <class R, class... A>
  TypeBuilder& op(std::string name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    OpInfo o;
    o.name = std::move(name);
    if (info_.op(o.name)) throw std::logic_error("registry: " + info_.name + " has two operations named " + o.name);
    if constexpr (sizeof...(A) == 1) o.arg = arg_kind_of<A...>();
    o.is_sequence = std::is_same_v<R, Sequence>;
    o.call = [fn](Component& c, const ArgValue& v) {
      T& t = static_cast<T&>(c);
      if constexpr (std::is_same_v<R, Sequence>) {
        if constexpr (sizeof...(A) == 1) t.start_sequence((t.*fn)(arg_cast<A>(v)...));
        else t.start_sequence((t.*fn)());
      } else {
        if constexpr (sizeof...(A) == 1) (void)(t.*fn)(arg_cast<A>(v)...);
        else (void)(t.*fn)();
        (void)v;
      }
    };
    info_.ops.push_back(std::move(o));
    return *this;
  }

 private:
  void refuse_taken_field(const std::string& name) const {
    if (info_.field(name)) throw std::logic_error("registry: " + info_.name + " has two fields named " + name);
  }
  TypeInfo& info_;
};

class Registry {
 public:
  template <class T>
  TypeInfo& add() {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::string(T::kTypeName);
    // Two types of one name would make scene files and the console ambiguous: a programming error.
    if (types_.count(info->name)) throw std::logic_error("registry: a second type named " + info->name);
    info->is_behaviour = std::is_base_of_v<Behaviour, T>;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeBuilder<T> b(*info);
    T::reflect(b);
    TypeInfo& ref = *info;
    types_[ref.name] = std::move(info);
    return ref;
  }

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* of(const Component& c) const { return find(c.type_name()); }
  // Class-wide values back to their launch state.
  void reset_class_values() const;
  std::vector<std::string> names() const;

  // What the layers above the core give every new world (prefs, audio, assets, scene loading),
  // run in the order added when the world is made. The core itself knows none of them.
  using WorldSetup = std::function<void(World&, LaunchOptions&)>;
  void add_world_setup(WorldSetup setup) { world_setups_.push_back(std::move(setup)); }
  void set_up_world(World& world, LaunchOptions& options) const {
    for (const WorldSetup& s : world_setups_) s(world, options);
  }

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
  std::vector<WorldSetup> world_setups_;
};

}  // namespace r20
