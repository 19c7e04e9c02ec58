#pragma once
// A scene object: name, tag, active flag, place in the hierarchy, transform and components.
// Objects are owned by the World; scripts hold them through ObjectRef handles.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_ref.h"

namespace r20 {

class World;
class Component;

class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return *world_; }
  std::uint32_t slot() const { return slot_; }
  ObjectRef ref() const { return ObjectRef(this); }

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag);
  bool compare_tag(std::string_view tag) const { return tag_ == tag; }

  // Active flag of this object alone, and whether it and all its parents are active.
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  void set_active(bool active);

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  SceneObject* root();
  // Moves the object under `parent` (nullptr: to the top), keeping its world pose. Refuses (false,
  // with a warning in the log, the tree unchanged) a parent that is the object itself or one of its
  // descendants, which would make a cycle.
  bool set_parent(SceneObject* parent);
  SceneObject* find_child(std::string_view name) const;  // direct children, active or not

  // Transform. Positions and rotations without "local" are in world space.
  Vec3 position() const;
  void set_position(const Vec3& p);
  Quat rotation() const;
  void set_rotation(const Quat& q);
  // Both at once, telling the children once (physics writes bodies back every step).
  void set_pose(const Vec3& p, const Quat& q);
  Vec3 euler_angles() const { return to_euler_degrees(rotation()); }
  void set_euler_angles(const Vec3& deg) { set_rotation(euler_degrees(deg)); }
  const Vec3& local_position() const { return local_position_; }
  void set_local_position(const Vec3& p);
  const Quat& local_rotation() const { return local_rotation_; }
  void set_local_rotation(const Quat& q);
  // Both at once, telling the children once (wheels shown where the vehicle put them).
  void set_local_pose(const Vec3& p, const Quat& q);
  const Vec3& local_scale() const { return local_scale_; }
  void set_local_scale(const Vec3& s);
  // Turns by an increment in degrees about the object's own axes (z, then x, then y).
  void rotate(const Vec3& euler_deg);
  // Turns the object so its forward axis points at `target`, with `up` as the up hint.
  void look_at(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Mat4 world_matrix() const;
  Mat4 local_matrix() const;
  const Mat4& inverse_world_matrix() const;  // world space to this object's own
  // Grows whenever this object's transform is set from code; physics uses it to see teleports.
  std::uint32_t transform_version() const { return transform_version_; }

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Room for `n` more components and children, for a loader that knows how many are coming.
  void reserve(std::size_t components, std::size_t children);
  template <class T>
  T* get_component() const;
  template <class T>
  void get_components(std::vector<T*>& out) const;
  template <class T>
  T* get_component_in_children() const;  // this object first, then depth first
  template <class T, class... Args>
  T* add_component(Args&&... args);
  Component* add_component(std::unique_ptr<Component> c);

  // Kept when the scene changes (only roots survive; marking a child marks its root).
  void mark_survive();
  bool survives() const { return survive_; }
  bool pending_removal() const { return pending_removal_; }

 private:
  friend class World;
  void propagate_active(bool parent_active);
  void touch();

  World* world_;
  std::uint32_t slot_;
  std::uint64_t scene_order_ = 0;  // grows with each adoption: objects_ is in this order
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_self_ = true;
  bool active_in_hierarchy_ = false;  // set when the world adopts the object
  bool survive_ = false;
  bool pending_removal_ = false;
  bool adopted_ = false;
  bool doomed_ = false;  // in the batch being removed
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Vec3 local_position_{0.0f};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1.0f};
  std::uint32_t transform_version_ = 0;
  // The world matrix, worked out on first use after a change of this object or a parent.
  mutable Mat4 world_cache_{1.0f};
  mutable Quat rotation_cache_{1, 0, 0, 0};
  mutable bool world_dirty_ = true;
  mutable bool rotation_dirty_ = true;
  mutable bool inverse_dirty_ = true;  // of inverse_cache_
  std::vector<std::unique_ptr<Component>> components_;
  // Last, away from what a turning object touches every frame.
  mutable Mat4 inverse_cache_{1.0f};
};

}  // namespace r20

#include <type_traits>
#include <typeinfo>

#include "engine/core/component.h"

namespace r20 {

// A final class is matched by its exact type, which is much cheaper than a dynamic_cast; scripts
// look components up every frame.
template <class T>
T* component_as(Component* c) {
  if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
  else return dynamic_cast<T*>(c);
}

template <class T>
T* SceneObject::get_component() const {
  for (const auto& c : components_)
    if (T* t = component_as<T>(c.get())) return t;
  return nullptr;
}

template <class T>
void SceneObject::get_components(std::vector<T*>& out) const {
  for (const auto& c : components_)
    if (T* t = component_as<T>(c.get())) out.push_back(t);
}

template <class T>
T* SceneObject::get_component_in_children() const {
  if (T* t = get_component<T>()) return t;
  for (const SceneObject* child : children_)
    if (T* t = child->get_component_in_children<T>()) return t;
  return nullptr;
}

template <class T, class... Args>
T* SceneObject::add_component(Args&&... args) {
  return static_cast<T*>(add_component(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
Ref<T>::Ref(T* component) : object_(component ? &component->object() : nullptr), component_(component) {}

}  // namespace r20
