/*
 * Gives render components private copies of shared assets, runs the particle bursts and names the
 * fields the registry exposes. mesh() and material() replace the shared pointer with a copy from
 * the world's assets, so later readers of that pointer, such as current_mesh() and describe(), see
 * the copy. A burst starts in Play(), moves in advance() and ends by time or when the component
 * stops being live.
 */
#include "engine/render/components.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/scene/assets.h"

namespace r20 {

// Copies only while the mesh is marked shared; with no mesh set it returns null.
Mesh* MeshFilter::mesh() {
  if (sharedMesh && sharedMesh->shared) sharedMesh = world().assets().copy_mesh(*sharedMesh, object());
  return sharedMesh;
}

// own_material_ makes the copy happen once. Without a sharedMaterial the copy starts from a
// default Material named "Default".
Material* Renderer::material() {
  if (!own_material_) {
    Material base;
    if (sharedMaterial) base = *sharedMaterial;
    else base.name = "Default";
    sharedMaterial = world().assets().copy_material(base, object());
    own_material_ = true;
  }
  return sharedMaterial;
}

std::string Renderer::describe() const {
  const Color c = sharedMaterial ? sharedMaterial->color : Color(1.0f);
  return "color=" + FieldTraits<Vec4>::print(c) + " own=" + (own_material_ ? "true" : "false");
}

// A MeshFilter wins even when its mesh is null; meshAsset is not tried then.
Mesh* Renderer::current_mesh() const {
  if (auto* f = object().get_component<MeshFilter>()) return f->sharedMesh;
  return meshAsset;
}

// Restarts the clock and replaces all particles. seed_ is not reset, so successive bursts differ
// while the same sequence of calls gives the same particles.
void ParticleSystem::Play() {
  playing_ = true;
  time_ = 0.0f;
  particles_.clear();
  particles_.reserve(static_cast<std::size_t>(count));
  const Vec3 origin = object().position();
  for (int i = 0; i < count; ++i) {
    // A small fixed pseudo-random spread keeps runs deterministic.
    seed_ = seed_ * 1103515245u + 12345u;
    // 0 to 6.282 radians, just under a full turn.
    const float a = static_cast<float>(seed_ % 6283u) / 1000.0f;
    seed_ = seed_ * 1103515245u + 12345u;
    // 0.3 to 1.299, so each particle sets off upwards.
    const float up = 0.3f + static_cast<float>(seed_ % 1000u) / 1000.0f;
    const Vec3 dir = glm::normalize(Vec3(std::cos(a), up, std::sin(a)));
    // Steeper particles get a longer life: up = 0.3 gives 0.72 of duration, up = 1.0 gives exactly
    // duration.
    particles_.push_back(Particle{origin, dir * speed, 0.0f, duration * (0.6f + 0.4f * up)});
  }
}

// Does nothing after Stop(), which leaves the particles frozen where they are. Velocity changes
// before position: with gravity -4, dt 0.5 and upward speed 2, the speed becomes 0 and the
// particle does not rise in that step.
void ParticleSystem::advance(float dt) {
  if (!playing_) return;
  time_ += dt;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y += gravity * dt;
    p.position += p.velocity * dt;
  }
  if (time_ >= duration) {
    // Play() sets time_ to 0, so time past the end is dropped: at duration 1, reaching 1.02
    // restarts at 0. It also replaces particles_, hence its place after the loop.
    if (loop) Play();
    else {
      playing_ = false;
      particles_.clear();
    }
  }
}

// Going out of play discards the burst; coming back starts a new one only with playOnAwake.
void ParticleSystem::on_live_changed(bool live) {
  if (live && playOnAwake) Play();
  if (!live) {
    playing_ = false;
    particles_.clear();
  }
}

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("fov", &Camera::fov).field("nearClip", &Camera::nearClip).field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth).field("background", &Camera::background);
}
// Bound to sharedMesh itself, so after mesh() has made a copy the field refers to that copy.
void MeshFilter::reflect(TypeBuilder<MeshFilter>& t) { t.field("mesh", &MeshFilter::sharedMesh); }
void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("material", &MeshRenderer::sharedMaterial).field("mesh", &MeshRenderer::meshAsset);
}
void SkinnedMeshRenderer::reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.field("material", &SkinnedMeshRenderer::sharedMaterial).field("mesh", &SkinnedMeshRenderer::meshAsset);
}
void DirectionalLight::reflect(TypeBuilder<DirectionalLight>& t) {
  t.field("color", &DirectionalLight::color).field("ambient", &DirectionalLight::ambient)
      .field("fogColor", &DirectionalLight::fogColor).field("fogStart", &DirectionalLight::fogStart)
      .field("fogEnd", &DirectionalLight::fogEnd);
}
void Environment::reflect(TypeBuilder<Environment>& t) {
  t.field("skyTop", &Environment::skyTop).field("skyHorizon", &Environment::skyHorizon)
      .field("fogColor", &Environment::fogColor).field("fogStart", &Environment::fogStart)
      .field("fogEnd", &Environment::fogEnd).field("sunDirection", &Environment::sunDirection)
      .field("sunColor", &Environment::sunColor).field("ambient", &Environment::ambient);
}
// Only the settings are listed; the running state (particles, clock, seed) is not exposed as
// fields.
void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
  t.field("color", &ParticleSystem::color).field("duration", &ParticleSystem::duration)
      .field("count", &ParticleSystem::count).field("speed", &ParticleSystem::speed)
      .field("size", &ParticleSystem::size).field("gravity", &ParticleSystem::gravity)
      .field("playOnAwake", &ParticleSystem::playOnAwake).field("loop", &ParticleSystem::loop)
      .op("Play", &ParticleSystem::Play).op("Stop", &ParticleSystem::Stop);
}

}  // namespace r20
