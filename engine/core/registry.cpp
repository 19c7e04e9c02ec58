/*
 * Turns JSON values into typed field values and back into printable text, and looks up types,
 * fields and operations by name. Each load checks the JSON kind before converting and throws a
 * FieldError saying what was expected. The vector types share load_floats, and a Quat passes
 * through Euler angles both ways. Object and prefab names are resolved by the LoadContext, which
 * the plain values ignore.
 */
#include "engine/core/registry.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace r20 {

const char* arg_kind_name(ArgKind k) {
  switch (k) {
    case ArgKind::None: return "no argument";
    case ArgKind::Int: return "an integer";
    case ArgKind::Float: return "a number";
    case ArgKind::Bool: return "true or false";
    case ArgKind::Text: return "a text";
    case ArgKind::Object: return "an object";
  }
  return "?";
}

// The result points into the vector, so adding a field later can invalidate it.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

std::string format_number(float v) {
  if (v == 0.0f) return "0";  // also -0
  char buf[32];
  // to_chars writes no terminator; r.ptr marks where the text ends.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

void FieldTraits<std::int32_t>::load(std::int32_t& v, const Json& j, LoadContext&) {
  if (!j.is_number_integer()) throw FieldError{"", kind};
  // Read unsigned numbers as such: 18446744073709551615 must not come back as -1.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
    throw FieldError{"", "a 32-bit integer"};
  // Unsigned values above 2147483647 are already refused, so this read cannot wrap; the next check
  // still catches negatives such as -2147483649.
  const auto i = j.get<std::int64_t>();
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    throw FieldError{"", "a 32-bit integer"};
  v = static_cast<std::int32_t>(i);
}

void FieldTraits<float>::load(float& v, const Json& j, LoadContext&) {
  if (!j.is_number()) throw FieldError{"", kind};
  // A value such as 1e39 fits a JSON double but turns infinite as a float, so the check comes
  // after the conversion.
  const float f = j.get<float>();
  if (!std::isfinite(f)) throw FieldError{"", "a number within float range"};
  v = f;
}

void FieldTraits<bool>::load(bool& v, const Json& j, LoadContext&) {
  if (!j.is_boolean()) throw FieldError{"", kind};
  v = j.get<bool>();
}

void FieldTraits<std::string>::load(std::string& v, const Json& j, LoadContext&) {
  if (!j.is_string()) throw FieldError{"", kind};
  v = j.get<std::string>();
}

// Needs n consecutive floats at out. They are written one by one, so a bad third entry throws with
// "/2" after the first two have been overwritten.
static void load_floats(float* out, std::size_t n, const Json& j, const char* kind) {
  if (!j.is_array() || j.size() != n) throw FieldError{"", kind};
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) throw FieldError{"/" + std::to_string(i), "a number"};
    const float f = j[i].get<float>();
    if (!std::isfinite(f)) throw FieldError{"/" + std::to_string(i), "a number within float range"};
    out[i] = f;
  }
}

void FieldTraits<Vec2>::load(Vec2& v, const Json& j, LoadContext&) { load_floats(&v.x, 2, j, kind); }
std::string FieldTraits<Vec2>::print(const Vec2& v) { return "(" + format_number(v.x) + ", " + format_number(v.y) + ")"; }
void FieldTraits<Vec3>::load(Vec3& v, const Json& j, LoadContext&) { load_floats(&v.x, 3, j, kind); }
std::string FieldTraits<Vec3>::print(const Vec3& v) {
  return "(" + format_number(v.x) + ", " + format_number(v.y) + ", " + format_number(v.z) + ")";
}
void FieldTraits<Vec4>::load(Vec4& v, const Json& j, LoadContext&) { load_floats(&v.x, 4, j, kind); }
std::string FieldTraits<Vec4>::print(const Vec4& v) {
  return "(" + format_number(v.x) + ", " + format_number(v.y) + ", " + format_number(v.z) + ", " +
         format_number(v.w) + ")";
}
void FieldTraits<Quat>::load(Quat& v, const Json& j, LoadContext&) {
  // Loading into a temporary leaves v untouched when an entry is refused.
  Vec3 e;
  load_floats(&e.x, 3, j, kind);
  v = euler_degrees(e);
}
// The angles are worked out from the quaternion, with negatives wrapped: -90 about y prints as
// about 270.
std::string FieldTraits<Quat>::print(const Quat& v) { return FieldTraits<Vec3>::print(to_euler_degrees(v)); }

void FieldTraits<ObjectRef>::load(ObjectRef& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) { v = ObjectRef(); return; }
  if (!j.is_string()) throw FieldError{"", kind};
  v = ctx.object(j.get<std::string>());
}
std::string FieldTraits<ObjectRef>::print(const ObjectRef& v) {
  // A handle whose object was removed also tests false, so it prints the same as one never set.
  if (!v) return "none";
  return v->active_in_hierarchy() ? "active" : "inactive";
}

void FieldTraits<const Prefab*>::load(const Prefab*& v, const Json& j, LoadContext& ctx) {
  if (j.is_null()) { v = nullptr; return; }
  if (!j.is_string()) throw FieldError{"", kind};
  v = ctx.prefab(j.get<std::string>());
}

const TypeInfo* Registry::find(std::string_view name) const {
  // The map's std::less<> comparator allows a lookup by string_view without building a
  // std::string.
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

void Registry::reset_class_values() const {
  for (const auto& [name, t] : types_)
    for (const auto& r : t->launch_resets) r();
}

std::vector<std::string> Registry::names() const {
  std::vector<std::string> out;
  for (const auto& [name, t] : types_) out.push_back(name);
  return out;
}

}  // namespace r20
