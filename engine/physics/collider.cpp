/*
 * Turns collider settings into Bullet shapes and tells the physics world when a collider should
 * enter it, leave it or be placed again. Waking looks the world up and joins it, going live or not
 * places or unplaces, and removal takes the collider out. Until then physics_ is null, so a setter
 * only stores its field. Each concrete class builds its own shape in make_shape, with the scale
 * worked into the dimensions, so a change of size has to go through reshape.
 */
#include "engine/physics/collider.h"

#include <algorithm>

#include "engine/core/registry.h"
#include "engine/physics/physics_internal.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/assets.h"
#include "engine/scene/mesh_source.h"

namespace r20 {

namespace {
// Bullet's default margin (0.04) would round off the corners of small boxes.
void fit_margin(btConvexInternalShape& s, float smallest_half_extent) {
  // A smallest half extent of 0.05 gets a margin of 0.01; from 0.2 up the margin stays at 0.04.
  s.setMargin(std::min(0.04f, 0.2f * smallest_half_extent));
}
}  // namespace

// Defined here because the header only forward-declares the Bullet types that its unique_ptr
// members must be able to delete.
Collider::Collider() = default;
Collider::~Collider() = default;

// A disabled body does not end the walk: an enabled one further up is still found.
RigidBody* Collider::attached_body() const {
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (RigidBody* rb = o->get_component<RigidBody>(); rb && rb->enabled()) return rb;
  return nullptr;
}

// Neither the trigger flag nor the center enters make_shape, so both setters place the collider
// again and keep its shape.
void Collider::set_trigger(bool trigger) {
  if (trigger == isTrigger) return;
  isTrigger = trigger;
  if (physics_) physics_->place(*this);
}

void Collider::set_center(const Vec3& c) {
  center = c;
  if (physics_) physics_->place(*this);
}

// Unplacing comes first because Bullet's objects hold plain pointers to the shape, which would
// dangle if it were freed while still in use.
void Collider::reshape() {
  if (!physics_) return;
  physics_->unplace(*this);
  shape_.reset();
  physics_->place(*this);
}

void Collider::on_awake() {
  physics_ = PhysicsWorld::of(world());
  if (physics_) physics_->add(*this);
}

void Collider::on_live_changed(bool live) {
  if (!physics_) return;
  if (live) physics_->place(*this);
  else physics_->unplace(*this);
}

void Collider::on_remove() {
  if (physics_) physics_->remove(*this);
}

template <class T>
void Collider::reflect_base(TypeBuilder<T>& t) {
  t.template field<bool>("isTrigger", &T::isTrigger).template field<Vec3>("center", &T::center);
}

void Collider::reflect(TypeBuilder<Collider>& t) { reflect_base(t); }

// ---- box ------------------------------------------------------------------------------------

void BoxCollider::set_size(const Vec3& s) {
  size = s;
  reshape();
}

std::unique_ptr<btCollisionShape> BoxCollider::make_shape(const Vec3& scale) {
  // The absolute value lets a mirrored scale work: size 2 at scale -3 gives a half extent of 3. A
  // flat box keeps a sliver of thickness.
  const Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(1e-4f));
  auto shape = std::make_unique<btBoxShape>(to_bt(half));
  fit_margin(*shape, std::min({half.x, half.y, half.z}));
  return shape;
}

void BoxCollider::reflect(TypeBuilder<BoxCollider>& t) {
  reflect_base(t);
  t.field("size", &BoxCollider::size);
}

// ---- sphere ---------------------------------------------------------------------------------

void SphereCollider::set_radius(float r) {
  radius = r;
  reshape();
}

std::unique_ptr<btCollisionShape> SphereCollider::make_shape(const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 3) becomes 1.5.
  return std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(radius) * std::max({s.x, s.y, s.z})));
}

void SphereCollider::reflect(TypeBuilder<SphereCollider>& t) {
  reflect_base(t);
  t.field("radius", &SphereCollider::radius);
}

// ---- capsule --------------------------------------------------------------------------------

void CapsuleCollider::set_size(float r, float h) {
  radius = r;
  height = h;
  reshape();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::make_shape(const Vec3& scale) {
  const int axis = std::clamp(direction, 0, 2);
  const Vec3 s = glm::abs(scale);
  const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
  const float r = std::max(1e-4f, std::fabs(radius) * across);
  // Bullet's capsule height leaves out the two caps. At scale 1, height 2 and radius 0.5 leave 1
  // between them; height 0.5 would leave -0.5, so it becomes 0 and the capsule is a ball of radius
  // 0.5.
  const float straight = std::max(0.0f, std::fabs(height) * s[axis] - 2.0f * r);
  if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
  if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
  return std::make_unique<btCapsuleShape>(r, straight);
}

void CapsuleCollider::reflect(TypeBuilder<CapsuleCollider>& t) {
  reflect_base(t);
  t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height).field("direction", &CapsuleCollider::direction);
}

// ---- triangle mesh --------------------------------------------------------------------------

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

void MeshCollider::on_awake() {
  // Runs before the base class joins the physics world, so the mesh is known by then; one already
  // assigned is kept.
  if (!sharedMesh)
    if (auto* source = object().get_component<MeshSource>()) sharedMesh = source->source_mesh();
  Collider::on_awake();
}

void MeshCollider::set_shared_mesh(Mesh* mesh) {
  sharedMesh = mesh;
  reshape();
}

// The triangles are copied at the object's scale; the shape is rebuilt when the scale changes.
// The tree over the triangles comes from the physics world's shared ones.
std::unique_ptr<btCollisionShape> MeshCollider::make_shape(const Vec3& scale) {
  // An earlier shape points to both without owning them, so it must be out of use by now, as
  // reshape arranges.
  triangles_.reset();
  tree_.reset();
  if (!sharedMesh) return nullptr;
  auto tris = std::make_unique<btTriangleMesh>();
  TriangleTrees::Corners corners;
  const auto& p = sharedMesh->positions;
  for (const auto& sub : sharedMesh->submeshes)
    for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
      // A triangle with an index past the positions is left out of both lists, which keeps tris
      // and corners in the same order.
      if (sub[i] >= p.size() || sub[i + 1] >= p.size() || sub[i + 2] >= p.size()) continue;
      const Vec3 a = p[sub[i]] * scale, b = p[sub[i + 1]] * scale, c = p[sub[i + 2]] * scale;
      tris->addTriangle(to_bt(a), to_bt(b), to_bt(c));
      corners.add(a, b, c);
    }
  if (tris->getNumTriangles() == 0) return nullptr;
  triangles_ = std::move(tris);
  auto shape = std::make_unique<btBvhTriangleMeshShape>(triangles_.get(), true, /*buildBvh=*/false);
  // Needs the physics world, so make_shape may only run after on_awake has found one.
  tree_ = physics()->triangle_trees().tree_for(*triangles_, std::move(corners), from_bt(shape->getLocalAabbMin()),
                                               from_bt(shape->getLocalAabbMax()));
  // The shape does not own this tree; tree_ keeps it alive for as long as the shape is used.
  shape->setOptimizedBvh(tree_.get());
  return shape;
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
  reflect_base(t);
  t.field("sharedMesh", &MeshCollider::sharedMesh);
}

}  // namespace r20
