#pragma once
// The physics world of one launch, on Bullet. World::frame calls step(fixed dt) as many times as
// are due; each step
//   1. pushes transforms set from code into Bullet (a teleport: dynamic bodies keep their
//      velocity; kinematic bodies are moved through their motion state, so they push others),
//   2. runs one Bullet step of exactly dt,
//   3. writes dynamic bodies' poses back into their objects (not counted as a teleport),
//   4. finds trigger overlaps and solid contacts and only then calls the reactions.
//
// Who hears what:
//   - A trigger pair (a trigger and any other collider, at least one of the two on a rigid body,
//     not both on the same body) reports on_trigger_enter(other) once when they start to overlap
//     and on_trigger_exit(other) once when they stop, to both sides. A side is the collider's
//     object and, when its rigid body sits on an ancestor, the body's object too. Static
//     triggers never report static colliders or other static triggers.
//   - Overlap is exact (Bullet's closest points between the two shapes): a pair enters at a
//     distance <= 0 and leaves only beyond kTriggerRelease, so faces that just touch don't flicker.
//   - A solid pair (two objects, at least one with a rigid body) reports on_collision_enter once
//     when a contact point comes within kContactTouch, and again only after the contact was lost.
//     Collision names the other side's collider, its body (if any) and the collider's object.
//     Kinematic bodies and static colliders never touch, so a body frozen (kinematic) on the
//     ground and released touches the ground anew.
//   - A collider that is disabled, or whose object is deactivated, leaves its pairs: the exit is
//     reported at the next step to whichever side's behaviours are still live. Enabled again
//     while still overlapping, it enters again. A removed collider leaves its pairs silently
//     (there is nothing left to name in an exit).
//   - Reactions go to live behaviours that have started. An enter whose receivers have not all
//     started yet (an object activated this frame) waits for the next step instead of being lost;
//     an enter whose collider is no longer live when its turn comes (a one-shot trigger that
//     switched itself off in an earlier reaction of the same step) is dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/physics/triangle_trees.h"

class btDefaultCollisionConfiguration;
class btConvexPenetrationDepthSolver;
struct btCollisionAlgorithmCreateFunc;
class btCollisionDispatcher;
struct btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btTransform;

namespace r20 {

class Collider;
class RigidBody;

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;  // the collider's body, if it has one
};

class PhysicsWorld final : public PhysicsStepper {
 public:
  static constexpr float kTriggerRelease = 0.02f;  // metres of separation before a trigger exit
  static constexpr float kContactTouch = 0.01f;    // contact point distance that counts as a touch

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The physics world installed in `world`, or nullptr.
  static PhysicsWorld* of(const World& world);

  void step(float dt) override;

  // The nearest solid collider along the ray (triggers are not hit), as of the last step.
  bool raycast(const Vec3& from, const Vec3& dir, float max_distance, RaycastHit& hit,
               const RigidBody* ignore = nullptr) const;

  // Told of every trigger enter just before its reactions run (the trigger's side first), so a
  // level run can count what the player met without the scripts knowing.
  using TriggerWatch = std::function<void(const Collider& trigger, const Collider& other)>;
  void watch_triggers(TriggerWatch watch) { trigger_watch_ = std::move(watch); }

  void set_gravity(const Vec3& g);
  Vec3 gravity() const;
  std::uint64_t steps() const { return steps_; }

  // Bullet access for packages (include engine/physics/bullet.h). Bodies and colliders go in and
  // out of this world as their objects are (de)activated; trigger objects have no contact
  // response, so vehicle rays should skip them (as the vehicle package's wheel rays do).
  btDiscreteDynamicsWorld* bullet_world() const { return world_bt_.get(); }

  // Triangle-mesh trees shared by the mesh colliders of this world (kept across scene loads).
  TriangleTrees& triangle_trees() { return triangle_trees_; }

 private:
  friend class Collider;
  friend class RigidBody;
  struct TriggerPair {
    std::uint64_t key;
    Collider* a;
    Collider* b;
  };
  struct TouchPair {
    std::uint64_t key;  // of the two physics objects (body or static collider)
    Collider* a;
    Collider* b;
  };
  enum class EventKind : std::uint8_t { TriggerExit, TriggerEnter, CollisionEnter };
  struct Event {
    EventKind kind;
    std::uint64_t key;
    Collider* a;
    Collider* b;
  };
  struct Side;

  // Registration (on_awake .. on_remove) and placement in the Bullet world.
  void add(RigidBody& rb);
  void remove(RigidBody& rb);
  void add(Collider& c);
  void remove(Collider& c);
  void body_live_changed(RigidBody& rb, bool live);
  void place(Collider& c);  // (re)puts a live collider where it belongs
  void unplace(Collider& c);
  void add_body(RigidBody& rb);  // into the Bullet world, configured from its fields
  void remove_body(RigidBody& rb);
  void rebuild_body(RigidBody& rb);  // after its colliders or kind changed
  void collect_colliders(RigidBody& rb, SceneObject& o);
  void set_kinematic(RigidBody& rb, bool kinematic);

  // The step.
  void push_transforms();
  void collider_moved(Collider& c);
  void pull_transforms();
  void find_triggers();
  void test_pair(const Side& a, const Side& b);
  float closest_distance(const Collider& ca, const btTransform& ta, const btCollisionObject* oa, const Collider& cb,
                         const btTransform& tb, const btCollisionObject* ob) const;
  void find_touches();
  void make_events();
  void dispatch();
  bool receivers_ready(const Collider& c) const;
  void forget(Collider& c);  // drops its pairs (it is being removed)

  World& world_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btConvexPenetrationDepthSolver> epa_;
  std::unique_ptr<btCollisionAlgorithmCreateFunc> several_points_;  // see the constructor
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_bt_;

  TriangleTrees triangle_trees_;
  std::vector<RigidBody*> bodies_;
  std::vector<Collider*> colliders_;
  std::uint32_t next_id_ = 1;
  std::uint64_t steps_ = 0;
  int trigger_objects_ = 0;

  std::vector<TriggerPair> triggers_now_, triggers_prev_;
  std::vector<TouchPair> touches_now_, touches_prev_;
  std::vector<Event> events_;
  std::vector<Collider*> moved_, detached_;
  TriggerWatch trigger_watch_;  // scratch lists, kept to avoid allocating per step
};

// Adds RigidBody and the colliders to the type registry.
void register_physics_types(Registry& registry);

// Creates the physics world of `world` and installs it as its physics stepper. Install it
// before objects with rigid bodies or colliders wake up.
void install_physics(World& world);

}  // namespace r20
