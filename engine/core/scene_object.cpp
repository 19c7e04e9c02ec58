#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/world.h"

namespace r20 {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), slot_(ObjectSlots::acquire(this)), name_(std::move(name)) {}

SceneObject::~SceneObject() { ObjectSlots::release(slot_); }

void SceneObject::set_tag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  if (adopted_) world_->on_tag_changed(this, old);
}

void SceneObject::set_active(bool active) {
  if (active == active_self_) return;
  active_self_ = active;
  if (adopted_) propagate_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Brings this object and its children in line with their parents' state, waking components
// the first time they are active and telling each component when it goes live or not.
void SceneObject::propagate_active(bool parent_active) {
  const bool now = parent_active && active_self_ && !pending_removal_;
  if (now != active_in_hierarchy_) {
    active_in_hierarchy_ = now;
    // Index loops: a reaction may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (now && !c->awoken_) {
        c->awoken_ = true;
        c->on_awake();
      }
      if (!now) c->on_deactivated();
      c->refresh_live();
      if (!active_in_hierarchy_ && now) break;  // the object was deactivated by a reaction
    }
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->propagate_active(active_in_hierarchy_);
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool SceneObject::set_parent(SceneObject* parent) {
  if (parent == parent_) return true;
  for (const SceneObject* p = parent; p; p = p->parent_) {
    if (p != this) continue;
    world_->log().warn("set_parent: " + name_ + " cannot go under " + parent->name_ +
                       (parent == this ? " (itself)" : ", one of its own descendants") + "; left where it is");
    return false;
  }
  const Vec3 p = position();
  const Quat q = rotation();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  set_position(p);
  set_rotation(q);
  if (adopted_) propagate_active(parent_ ? parent_->active_in_hierarchy_ : true);
  return true;
}

SceneObject* SceneObject::find_child(std::string_view name) const {
  for (SceneObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void SceneObject::touch() {
  ++transform_version_;
  world_dirty_ = rotation_dirty_ = inverse_dirty_ = true;
  for (SceneObject* c : children_) c->touch();
}

// Translation, rotation and scale composed directly (the same numbers as multiplying the three
// matrices, whose products here are all by 0 and 1, without the 4x4 products).
Mat4 SceneObject::local_matrix() const {
  Mat4 m = glm::mat4_cast(local_rotation_);
  m[0] *= local_scale_.x;
  m[1] *= local_scale_.y;
  m[2] *= local_scale_.z;
  m[3] = Vec4(local_position_, 1.0f);
  return m;
}

Mat4 SceneObject::world_matrix() const {
  if (world_dirty_) {
    world_cache_ = parent_ ? parent_->world_matrix() * local_matrix() : local_matrix();
    world_dirty_ = false;
  }
  return world_cache_;
}

// Children placed in world space each frame (path movers, bodies under a group) all need the
// same inverse of a parent that rarely moves: worked out once per change.
const Mat4& SceneObject::inverse_world_matrix() const {
  if (inverse_dirty_) {
    inverse_cache_ = glm::inverse(world_matrix());
    inverse_dirty_ = false;
  }
  return inverse_cache_;
}

Vec3 SceneObject::position() const {
  return parent_ ? Vec3(world_matrix()[3]) : local_position_;
}

void SceneObject::set_position(const Vec3& p) {
  local_position_ = parent_ ? Vec3(parent_->inverse_world_matrix() * Vec4(p, 1.0f)) : p;
  touch();
}

Quat SceneObject::rotation() const {
  if (!parent_) return local_rotation_;
  if (rotation_dirty_) {
    rotation_cache_ = parent_->rotation() * local_rotation_;
    rotation_dirty_ = false;
  }
  return rotation_cache_;
}

void SceneObject::set_rotation(const Quat& q) {
  local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  touch();
}

void SceneObject::set_pose(const Vec3& p, const Quat& q) {
  if (parent_) {
    local_position_ = Vec3(parent_->inverse_world_matrix() * Vec4(p, 1.0f));
    local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    local_position_ = p;
    local_rotation_ = glm::normalize(q);
  }
  touch();
}

void SceneObject::set_local_position(const Vec3& p) {
  local_position_ = p;
  touch();
}

void SceneObject::set_local_rotation(const Quat& q) {
  local_rotation_ = glm::normalize(q);
  touch();
}

void SceneObject::set_local_pose(const Vec3& p, const Quat& q) {
  local_position_ = p;
  local_rotation_ = glm::normalize(q);
  touch();
}

void SceneObject::set_local_scale(const Vec3& s) {
  local_scale_ = s;
  touch();
}

void SceneObject::rotate(const Vec3& euler_deg) {
  // Most turning objects (wheels, props, arrows) turn by the same increment every frame: the
  // last increment's quaternion saves the trigonometry.
  thread_local Vec3 last_deg(0.0f);
  thread_local Quat last_turn(1, 0, 0, 0);
  if (euler_deg != last_deg) {
    last_deg = euler_deg;
    last_turn = euler_degrees(euler_deg);
  }
  local_rotation_ = glm::normalize(local_rotation_ * last_turn);
  touch();
}

void SceneObject::look_at(const Vec3& target, const Vec3& up) {
  const Vec3 d = target - position();
  if (glm::dot(d, d) < 1e-12f) return;
  set_rotation(look_rotation(d, up));
}

void SceneObject::reserve(std::size_t components, std::size_t children) {
  components_.reserve(components_.size() + components);
  children_.reserve(children_.size() + children);
}

Component* SceneObject::add_component(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  world_->on_component_added(raw);
  if (raw->is_behaviour()) world_->register_behaviour(static_cast<Behaviour*>(raw));
  if (active_in_hierarchy_) {
    raw->awoken_ = true;
    raw->on_awake();
    raw->refresh_live();
  }
  return raw;
}

void SceneObject::mark_survive() { root()->survive_ = true; }

}  // namespace r20
