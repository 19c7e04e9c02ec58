#pragma once
// Colliders give an object a shape in the physics world. A collider on an object with a rigid
// body (or below one) is part of that body; one without a body is static. A trigger collider
// does not collide: it reports on_trigger_enter/exit when other colliders start and stop
// overlapping it (see physics_world.h for who receives what).
// Shapes follow the object's world scale. Change fields at run time through the setters, which
// rebuild the shape.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

class btCollisionShape;
class btCollisionObject;
class btTriangleMesh;
class btOptimizedBvh;

namespace r20 {

struct Mesh;
class PhysicsWorld;
class RigidBody;
template <class T>
class TypeBuilder;

class Collider : public Component {
  R20_COMPONENT(Collider)
 public:
  ~Collider() override;

  bool isTrigger = false;
  Vec3 center{0.0f};  // in the object's own axes, scaled with it

  bool is_trigger() const { return isTrigger; }
  void set_trigger(bool trigger);
  void set_center(const Vec3& c);
  // The enabled rigid body on this object or the nearest ancestor; nullptr for a static collider.
  RigidBody* attached_body() const;

  // Bullet access for packages: the shape (nullptr until the collider is first live).
  btCollisionShape* bullet_shape() const { return shape_.get(); }

 protected:
  Collider();
  // The collision shape at the object's world scale; nullptr when there is nothing to collide.
  virtual std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) = 0;
  // Builds the shape again (after a field changed).
  void reshape();
  PhysicsWorld* physics() const { return physics_; }
  template <class T>
  static void reflect_base(TypeBuilder<T>& t);

  void on_awake() override;
  void on_live_changed(bool live) override;
  void on_remove() override;

 private:
  friend class PhysicsWorld;
  enum class Placed : std::uint8_t { None, BodyChild, Own };

  PhysicsWorld* physics_ = nullptr;
  std::uint32_t id_ = 0;
  std::size_t index_ = 0;  // in the physics world's list
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // static body or trigger object, when Own
  RigidBody* body_ = nullptr;                  // the body it is part of or moves with
  int child_index_ = -1;                       // in the body's compound
  Placed placed_ = Placed::None;
  std::uint32_t synced_version_ = 0;
  Vec3 built_scale_{1.0f};
};

class BoxCollider final : public Collider {
  R20_COMPONENT(BoxCollider)
 public:
  Vec3 size{1.0f};
  void set_size(const Vec3& s);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) override;
};

class SphereCollider final : public Collider {
  R20_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  void set_radius(float r);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) override;
};

// A capsule along one of the object's axes (direction 0 = x, 1 = y, 2 = z); height is end to end.
class CapsuleCollider final : public Collider {
  R20_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  void set_size(float radius, float height);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) override;
};

// A triangle mesh, for static scenery (and kinematic props); dynamic bodies should use boxes,
// spheres or capsules. Without a mesh it takes the sharedMesh of the object's MeshFilter.
class MeshCollider final : public Collider {
  R20_COMPONENT(MeshCollider)
 public:
  MeshCollider();
  ~MeshCollider() override;
  Mesh* sharedMesh = nullptr;
  // Takes the mesh (again) and rebuilds the shape; call it after changing the mesh in place.
  void set_shared_mesh(Mesh* mesh);

 protected:
  std::unique_ptr<btCollisionShape> make_shape(const Vec3& scale) override;
  void on_awake() override;

 private:
  std::unique_ptr<btTriangleMesh> triangles_;
  std::shared_ptr<btOptimizedBvh> tree_;  // often shared with other colliders (triangle_trees.h)
};

}  // namespace r20
