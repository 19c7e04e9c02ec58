#pragma once
// A small world for the vehicle-interaction and scenery tests: real engine objects built in
// code, the player's vehicle as a box with a rigid body tagged "Player", and the two ways a
// trigger can be met: through physics (put the vehicle there) or as physics would report it.
#include <string>

#include "engine/audio/audio_backend.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "tests/helpers/launch.h"

namespace r20::test {

class Rig {
 public:
  explicit Rig(LaunchSetup setup = {}) : l(setup) {}

  World& w() { return l.world(); }

  // An object not yet woken (call wake() on its root).
  SceneObject* make(const std::string& name, const std::string& tag = "Untagged", Vec3 pos = Vec3(0.0f),
                    SceneObject* parent = nullptr, bool active = true) {
    SceneObject* o = w().create_object(name, parent, active);
    o->set_tag(tag);
    o->set_position(pos);
    return o;
  }
  void wake(SceneObject* root) { w().adopt(root); }

  // A 1 m box with a dynamic body and no gravity (not yet woken).
  SceneObject* body(const std::string& name, const std::string& tag, Vec3 pos) {
    SceneObject* o = make(name, tag, pos);
    auto* rb = o->add_component<RigidBody>();
    rb->useGravity = false;
    o->add_component<BoxCollider>();
    return o;
  }
  // A trigger box of `size` (not yet woken).
  SceneObject* trigger(const std::string& name, const std::string& tag, Vec3 pos, Vec3 size = Vec3(4.0f)) {
    SceneObject* o = make(name, tag, pos);
    auto* c = o->add_component<BoxCollider>();
    c->isTrigger = true;
    c->size = size;
    return o;
  }

  // What physics reports when `other`'s collider starts or stops overlapping `target`.
  static void enter(SceneObject* target, SceneObject* other) {
    Collider& c = *other->get_component<Collider>();
    for (const auto& comp : target->components())
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) b->on_trigger_enter(c);
  }
  static void exit(SceneObject* target, SceneObject* other) {
    Collider& c = *other->get_component<Collider>();
    for (const auto& comp : target->components())
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) b->on_trigger_exit(c);
  }

  // Frames of 1/60 s until `s` more seconds of game time have passed.
  void game_seconds(double s) {
    const double end = w().game_time() + s;
    for (int i = 0; i < 1000000 && w().game_time() + 1e-6 < end; ++i) w().frame(1.0 / 60.0);
  }
  void frames(int n) { l.frames(n); }

  // One-shots and plays of a clip heard so far.
  int heard(const std::string& clip) {
    int n = 0;
    for (const auto& e : l.audio().events())
      if (e.clip == clip && e.kind != SilentAudio::Event::Stop) ++n;
    return n;
  }

  Launch l;
};

}  // namespace r20::test
