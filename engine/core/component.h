#pragma once
// Components belong to one scene object. Behaviours are the components with reactions: the
// engine calls them in the fixed frame order documented in world.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/sequence.h"

namespace r20 {

class SceneObject;
class World;
class Collider;
class RigidBody;
template <class T>
class TypeBuilder;

// Every registered component class declares its registry name and its field/operation table.
// It also tells the frame which per-frame reactions the class overrides, so the frame calls only
// those (a class derived from one that uses this macro must use it too).
#define R20_COMPONENT(T)                                                              \
 public:                                                                              \
  static constexpr std::string_view kTypeName = #T;                                   \
  std::string_view type_name() const override { return kTypeName; }                 \
  std::uint8_t frame_callbacks() const override { return r20_frame_callbacks<T>(); }  \
  template <class R20U>                                                               \
  static constexpr std::uint8_t r20_frame_callbacks() {                               \
    if constexpr (std::is_base_of_v<::r20::Behaviour, R20U>)                          \
      return ::r20::overridden_callbacks(&R20U::fixed_update, &R20U::update, &R20U::late_update); \
    else                                                                              \
      return 0;                                                                       \
  }                                                                                   \
  static void reflect(::r20::TypeBuilder<T>& t);

// The per-frame reactions of a behaviour, as bits.
enum FrameCallback : std::uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

class Component {
 public:
  virtual ~Component() = default;
  virtual std::string_view type_name() const = 0;
  // Which of fixed_update, update and late_update the class overrides (none for a component).
  virtual std::uint8_t frame_callbacks() const { return 0; }
  bool is_behaviour() const { return behaviour_; }

  SceneObject& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool live() const { return live_; }

  // Orders components as the scene lists them (set when the object joins the world).
  std::uint64_t scene_key() const { return scene_key_; }

  // How the console prints a reference to this component.
  virtual std::string describe() const;

 protected:
  Component() = default;
  explicit Component(bool behaviour) : behaviour_(behaviour) {}
  // The first time the object is active (before any on_live_changed).
  virtual void on_awake() {}
  // Live state changed: the object got (de)activated in the hierarchy or the component got
  // enabled or disabled while its object is active.
  virtual void on_live_changed(bool /*live*/) {}
  // The object is about to be removed (it is already not live).
  virtual void on_remove() {}
  // The object went inactive in the hierarchy (cancels a behaviour's sequences).
  virtual void on_deactivated() {}

 private:
  friend class SceneObject;
  friend class World;
  void refresh_live();

  SceneObject* object_ = nullptr;
  // Place in scene order (its object's, then its own on the object): the world's per-type index
  // keeps components sorted by it.
  std::uint64_t scene_key_ = 0;
  bool behaviour_ = false;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
};

// What a solid contact reports to both objects.
struct Collision {
  Collider* collider = nullptr;     // the other object's collider
  RigidBody* rigidbody = nullptr;   // the other object's body, if it has one
  SceneObject* object = nullptr;    // the other object
};

class Behaviour : public Component {
 public:
  Behaviour() : Component(true) {}
  // A class that does not say (no R20_COMPONENT) is called for every per-frame reaction.
  std::uint8_t frame_callbacks() const override { return kFixedUpdate | kUpdate | kLateUpdate; }

  // Reactions. on_create runs the first time the object is active, on_start before the
  // behaviour's first frame, update once per frame, fixed_update once per physics step,
  // late_update after every update of the frame (cameras follow there).
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void late_update() {}
  virtual void on_trigger_enter(Collider& /*other*/) {}
  virtual void on_trigger_exit(Collider& /*other*/) {}
  virtual void on_collision_enter(const Collision& /*c*/) {}
  // Pointer reactions of a user-interface control on the same object.
  virtual void on_pointer_down() {}
  virtual void on_pointer_up() {}

  // Delayed sequences owned by this behaviour's object. The first step runs at once; the
  // sequence is cancelled when the object is deactivated or removed.
  void start_sequence(Sequence sequence);
  // Starts the sequence operation registered under `name` for this class.
  bool start_sequence(std::string_view name);
  // Runs the registered operation `name` once after `delay` seconds of game time.
  bool invoke(std::string_view name, float delay);
  void stop_all_sequences();

  bool started() const { return started_; }

 protected:
  void on_awake() override { on_create(); }
  void on_live_changed(bool live) override {
    if (live) on_enable(); else on_disable();
  }
  void on_deactivated() override;

 private:
  friend class World;
  bool started_ = false;
  bool listed_ = false;   // in the world's per-frame lists (it was live when they were last synced)
  bool queued_ = false;   // its live state changed since then
  std::uint8_t callbacks_ = 0;
  std::uint64_t order_ = 0;  // creation order: the order of every per-frame pass
};

// Which reactions a class overrides: a reaction still declared by Behaviour is not overridden.
template <class F, class U, class L>
constexpr std::uint8_t overridden_callbacks(void (F::*)(), void (U::*)(), void (L::*)()) {
  return static_cast<std::uint8_t>((std::is_same_v<F, Behaviour> ? 0 : kFixedUpdate) |
                                   (std::is_same_v<U, Behaviour> ? 0 : kUpdate) |
                                   (std::is_same_v<L, Behaviour> ? 0 : kLateUpdate));
}

}  // namespace r20
