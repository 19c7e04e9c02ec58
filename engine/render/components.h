#pragma once
// What the renderer draws: cameras, meshes with materials, a sun light, particle bursts.
// The headless game runs the same components; only the window draws them.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/scene/mesh_source.h"

namespace r20 {

struct Material;
struct Mesh;
class AssetDb;

// The enabled camera on an active object draws the view; when several do, the highest depth wins.
class Camera final : public Component {
  R20_COMPONENT(Camera)
 public:
  float fov = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  int depth = 0;
  Color background = Color(0.55f, 0.75f, 0.95f, 1.0f);
};

// The mesh an object shows; its own mesh is a private copy made on first change.
class MeshFilter final : public Component, public MeshSource {
  R20_COMPONENT(MeshFilter)
 public:
  Mesh* sharedMesh = nullptr;
  Mesh* mesh();  // private copy on first use, so changes stay on this object
  Mesh* source_mesh() const override { return sharedMesh; }
};

class Renderer : public Component {
 public:
  static constexpr std::string_view kTypeName = "Renderer";  // any renderer, for references
  Material* sharedMaterial = nullptr;
  Mesh* meshAsset = nullptr;  // used when the object has no MeshFilter
  // The renderer's own material: a private copy made on first use, so painting it changes only
  // this renderer. sharedMaterial keeps pointing at the asset until then.
  Material* material();
  Mesh* current_mesh() const;
  bool has_own_material() const { return own_material_; }
  // The console shows what the renderer paints with: "color=(r, g, b, a) own=true|false".
  std::string describe() const override;

 private:
  bool own_material_ = false;
};

class MeshRenderer final : public Renderer {
  R20_COMPONENT(MeshRenderer)
};

// A character's visible body; shown and hidden through its enabled flag like any renderer.
class SkinnedMeshRenderer final : public Renderer {
  R20_COMPONENT(SkinnedMeshRenderer)
};

class DirectionalLight final : public Component {
  R20_COMPONENT(DirectionalLight)
 public:
  Color color = Color(1.0f, 0.97f, 0.9f, 1.0f);
  float ambient = 0.35f;
  Color fogColor = Color(0.7f, 0.8f, 0.9f, 1.0f);
  float fogStart = 120.0f;
  float fogEnd = 450.0f;
};

// The look of a place: sky gradient, fog and sun. Each level group carries one; the renderer uses
// the first active one and falls back to the camera background and the light's fog without it.
class Environment final : public Component {
  R20_COMPONENT(Environment)
 public:
  Color skyTop = Color(0.35f, 0.55f, 0.9f, 1.0f);
  Color skyHorizon = Color(0.75f, 0.85f, 0.95f, 1.0f);
  Color fogColor = Color(0.75f, 0.85f, 0.95f, 1.0f);
  float fogStart = 120.0f;
  float fogEnd = 450.0f;
  Vec3 sunDirection = Vec3(-0.4f, -1.0f, -0.3f);  // the way the light travels, world space
  Color sunColor = Color(1.0f, 0.97f, 0.9f, 1.0f);
  float ambient = 0.35f;
};

// A burst of particles; Play() starts it again from its first particle.
class ParticleSystem final : public Behaviour {
  R20_COMPONENT(ParticleSystem)
 public:
  struct Particle {
    Vec3 position, velocity;
    float age, life;
  };
  Color color = Color(1.0f, 0.8f, 0.2f, 1.0f);
  float duration = 1.0f;
  int count = 24;
  float speed = 4.0f;
  float size = 0.25f;
  float gravity = -4.0f;
  bool playOnAwake = true;
  bool loop = false;

  void Play();
  void Stop() { playing_ = false; }
  bool is_playing() const { return playing_; }
  const std::vector<Particle>& particles() const { return particles_; }
  void advance(float dt);  // in game time
  void update() override { advance(world().delta_time()); }

 protected:
  void on_live_changed(bool live) override;

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  float time_ = 0.0f;
  unsigned seed_ = 1;
};

}  // namespace r20
