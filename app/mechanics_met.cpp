#include "app/mechanics_met.h"

#include <algorithm>
#include <ostream>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

#include <array>
#include <cmath>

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

void boxes(const SceneObject& o, bool triggers, std::vector<BoxCollider*>& out) {
  for (const auto& comp : o.components())
    if (BoxCollider* c = component_as<BoxCollider>(comp.get()); c && c->is_trigger() == triggers) out.push_back(c);
  for (const SceneObject* child : o.children())
    if (child->active_in_hierarchy()) boxes(*child, triggers, out);
}

// The driving vehicle: the active body tagged "Player".
SceneObject* driving_vehicle(World& world) {
  std::vector<SceneObject*> tagged;
  world.find_all_with_tag("Player", tagged);
  for (SceneObject* o : tagged)
    if (o->active_in_hierarchy() && o->get_component<RigidBody>()) return o;
  return nullptr;
}

}  // namespace

namespace {

MechanicsMet::Obb obb_of(const BoxCollider& c) {
  using Obb = MechanicsMet::Obb;
  const Mat4 m = c.object().world_matrix();
  Obb b;
  b.centre = Vec3(m * Vec4(c.center, 1.0f));
  for (int i = 0; i < 3; ++i) {
    const Vec3 col(m[i]);
    const float len = glm::length(col);
    b.axis[i] = len > 1e-6f ? col / len : Vec3(i == 0, i == 1, i == 2);
    b.half[i] = std::abs(c.size[i]) * 0.5f * len;
  }
  return b;
}

// Two boxes overlap unless some axis separates them: the faces of each and the cross products
// of their edges.
bool overlap(const MechanicsMet::Obb& a, const MechanicsMet::Obb& b) {
  float r[3][3], ar[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axis[i], b.axis[j]);
      ar[i][j] = std::abs(r[i][j]) + 1e-5f;
    }
  const Vec3 d = b.centre - a.centre;
  const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
  for (int i = 0; i < 3; ++i)
    if (std::abs(t[i]) > a.half[i] + b.half[0] * ar[i][0] + b.half[1] * ar[i][1] + b.half[2] * ar[i][2]) return false;
  for (int j = 0; j < 3; ++j)
    if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >
        b.half[j] + a.half[0] * ar[0][j] + a.half[1] * ar[1][j] + a.half[2] * ar[2][j])
      return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const float ra = a.half[i1] * ar[i2][j] + a.half[i2] * ar[i1][j];
      const float rb = b.half[j1] * ar[i][j2] + b.half[j2] * ar[i][j1];
      if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  return true;
}

}  // namespace

bool within_margin(const BoxCollider& a, const BoxCollider& b, float margin) {
  MechanicsMet::Obb grown = obb_of(a);
  grown.half += Vec3(margin);
  return overlap(grown, obb_of(b));
}

namespace {

// Most placed triggers are far from the vehicle on any one frame: two boxes whose enclosing
// spheres are apart cannot overlap, so the full test runs only for the few close by. The slack
// covers the tolerance the full test allows itself.
bool spheres_apart(const MechanicsMet::Obb& a, const MechanicsMet::Obb& b) {
  const float reach = glm::length(a.half) + glm::length(b.half);
  const Vec3 d = b.centre - a.centre;
  const float slack = 1e-3f + 1e-4f * reach;
  return glm::dot(d, d) > (reach + slack) * (reach + slack);
}

}  // namespace

bool MechanicsMet::near_any(Watched& trigger, const std::vector<Obb>& body, float margin) {
  const BoxCollider& box = *trigger.box;
  const std::uint32_t version = box.object().transform_version();
  if (!trigger.known || trigger.version != version || trigger.center != box.center || trigger.size != box.size) {
    trigger.grown = obb_of(box);
    trigger.grown.half += Vec3(margin);
    trigger.version = version;
    trigger.center = box.center;
    trigger.size = box.size;
    trigger.known = true;
  }
  const Obb& grown = trigger.grown;
  for (const Obb& b : body)
    if (!spheres_apart(grown, b) && overlap(grown, b)) return true;
  return false;
}

bool MechanicsMet::start(World& world, int level) {
  const SceneObject* group = world.find("L" + std::to_string(level));
  PhysicsWorld* physics = PhysicsWorld::of(world);
  if (!group || !physics) return false;
  kinds_.clear();
  physics_ = physics;
  const SceneObject* vehicle = driving_vehicle(world);
  vehicle_ = vehicle ? vehicle->ref() : ObjectRef();
  std::vector<const Collider*> triggers;
  collect(*group, triggers);
  std::vector<std::pair<std::string, const SceneObject*>> hs;
  for (const Collider* t : triggers) {
    hs.clear();
    hearers(*t, hs);
    for (const auto& [type, obj] : hs) {
      auto& placed = kinds_[type].placed;
      const ObjectRef ref = obj->ref();
      auto it = std::find_if(placed.begin(), placed.end(), [&](const Placed& p) { return p.object == ref; });
      if (it == placed.end()) it = placed.insert(placed.end(), Placed{ref, {}});
      if (dynamic_cast<const BoxCollider*>(t) && std::none_of(it->triggers.begin(), it->triggers.end(), [&](const Watched& w) {
            return w.object == t->object().ref();
          })) {
        // Every box on the trigger's object; colliders are never taken off an object, and none
        // is added during a run.
        std::vector<BoxCollider*> on;
        t->object().get_components(on);
        for (BoxCollider* b : on) it->triggers.push_back(Watched{t->object().ref(), b});
      }
    }
  }
  physics->watch_triggers([this](const Collider& trigger, const Collider& other) { entered(trigger, other); });
  return true;
}

void MechanicsMet::frame(World&) {
  const SceneObject* vehicle = vehicle_.get();
  if (!physics_ || !vehicle || !vehicle->active_in_hierarchy()) return;
  body_.clear();
  boxes(*vehicle, false, body_);
  body_obbs_.clear();
  for (const BoxCollider* b : body_) body_obbs_.push_back(obb_of(*b));
  for (auto& [type, kind] : kinds_)
    for (Placed& p : kind.placed) {
      if (p.near) continue;
      for (Watched& w : p.triggers) {
        const SceneObject* o = w.object.get();
        if (!o || !o->active_in_hierarchy() || !w.box->is_trigger()) continue;
        if (near_any(w, body_obbs_, kMargin)) {
          p.near = true;
          break;
        }
      }
    }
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
    const auto passed =
        std::count_if(k.placed.begin(), k.placed.end(), [](const Placed& p) { return p.near && !p.met; });
    out << (first ? " " : "; ") << type << ' ' << met << '/' << k.placed.size() << " entries=" << k.entries
        << " passed=" << passed;
    first = false;
  }
  out << '\n';
}

}  // namespace r20
