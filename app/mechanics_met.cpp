#include "app/mechanics_met.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace r20 {

namespace {

// The path mover only carries traffic along; it names no mechanic.
bool names_a_mechanic(std::string_view type) { return type != "PathMover"; }

// What a trigger is, by the scripts that hear it: those on its own object (and on its body's
// object when the body sits above it), each once. A trigger with no script of its own is known by
// its tag ("tag Water2"), which is how the vehicle's scripts recognise it.
void hearers(const Collider& c, std::vector<std::pair<std::string, const SceneObject*>>& out) {
  auto on = [&](const SceneObject& o) {
    for (const auto& comp : o.components())
      if (dynamic_cast<const Behaviour*>(comp.get()) && names_a_mechanic(comp->type_name())) {
        std::string type(comp->type_name());
        if (std::none_of(out.begin(), out.end(), [&](const auto& h) { return h.first == type; }))
          out.emplace_back(std::move(type), &o);
      }
  };
  on(c.object());
  const RigidBody* rb = c.attached_body();
  if (rb && &rb->object() != &c.object()) on(rb->object());
  if (out.empty()) {
    const SceneObject& o = rb ? rb->object() : c.object();
    if (!o.compare_tag("Untagged")) out.emplace_back("tag " + o.tag(), &o);
  }
}

bool is_player(const Collider& c) {
  if (c.object().compare_tag("Player")) return true;
  const RigidBody* rb = c.attached_body();
  return rb && rb->object().compare_tag("Player");
}

void collect(const SceneObject& o, std::vector<const Collider*>& out) {
  std::vector<Collider*> cs;
  o.get_components(cs);
  for (const Collider* c : cs)
    if (c->is_trigger()) out.push_back(c);
  for (const SceneObject* child : o.children())
    if (child->active_in_hierarchy()) collect(*child, out);
}

}  // namespace

bool MechanicsMet::start(World& world, int level) {
  const SceneObject* group = world.find("L" + std::to_string(level));
  PhysicsWorld* physics = PhysicsWorld::of(world);
  if (!group || !physics) return false;
  kinds_.clear();
  physics_ = physics;
  std::vector<const Collider*> triggers;
  collect(*group, triggers);
  std::vector<std::pair<std::string, const SceneObject*>> hs;
  for (const Collider* t : triggers) {
    hs.clear();
    hearers(*t, hs);
    for (const auto& [type, obj] : hs) {
      auto& placed = kinds_[type].placed;
      const ObjectRef ref = obj->ref();
      if (std::none_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.object == ref; }))
        placed.push_back({ref, false});
    }
  }
  physics->watch_triggers([this](const Collider& trigger, const Collider& other) { entered(trigger, other); });
  return true;
}

void MechanicsMet::stop(World& world) {
  if (PhysicsWorld* physics = PhysicsWorld::of(world)) physics->watch_triggers({});
}

void MechanicsMet::entered(const Collider& trigger, const Collider& other) {
  if (!is_player(other) || is_player(trigger)) return;
  std::vector<std::pair<std::string, const SceneObject*>> hs;
  hearers(trigger, hs);
  for (const auto& [type, obj] : hs) {
    auto it = kinds_.find(type);
    if (it == kinds_.end()) continue;  // not placed in this level (the vehicle's own scripts)
    const ObjectRef ref = obj->ref();
    for (Placed& p : it->second.placed)
      if (p.object == ref && p.last_step != physics_->steps()) {
        p.last_step = physics_->steps();
        p.met = true;
        ++it->second.entries;
      }
  }
}

void MechanicsMet::print(std::ostream& out) const {
  out << "met:";
  bool first = true;
  for (const auto& [type, k] : kinds_) {
    const auto met = std::count_if(k.placed.begin(), k.placed.end(), [](const Placed& p) { return p.met; });
    out << (first ? " " : "; ") << type << ' ' << met << '/' << k.placed.size() << " entries=" << k.entries;
    first = false;
  }
  out << '\n';
}

}  // namespace r20
