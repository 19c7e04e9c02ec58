// W1, a fixed engine workload: 10,000 scene objects whose behaviours each turn their object by
// 3 degrees about its own z axis every frame; a static ground box 100 x 1 x 100 m with its top
// at y = 0; 100 dynamic 1 m boxes of mass 1 in a 10 x 10 grid 2 m apart dropped from y = 5; 50
// trigger boxes of 2 x 2 x 2 m centred at y = 2.5 under the first 50 boxes, counting every enter
// and exit; physics at a 0.02 s step; exactly 1,000 frames of 1/60 s, as fast as the machine
// allows, timed from the first frame after set-up to the last.
//
//   w1_workload [--scripts-only | --physics-only]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/physics_world.h"
#include "engine/register_engine.h"

namespace r20 {

class W1Spinner final : public Behaviour {
  R20_COMPONENT(W1Spinner)
 public:
  void update() override { object().rotate(Vec3(0, 0, 3.0f)); }
};
void W1Spinner::reflect(TypeBuilder<W1Spinner>&) {}

class W1Counter final : public Behaviour {
  R20_COMPONENT(W1Counter)
 public:
  static long enters, exits;
  void on_trigger_enter(Collider&) override { ++enters; }
  void on_trigger_exit(Collider&) override { ++exits; }
};
long W1Counter::enters = 0, W1Counter::exits = 0;
void W1Counter::reflect(TypeBuilder<W1Counter>&) {}

}  // namespace r20

int main(int argc, char** argv) {
  using namespace r20;
  const bool scripts = !(argc > 1 && std::strcmp(argv[1], "--physics-only") == 0);
  const bool physics = !(argc > 1 && std::strcmp(argv[1], "--scripts-only") == 0);
  Registry reg;
  register_engine_types(reg);
  reg.add<W1Spinner>();
  reg.add<W1Counter>();
  LaunchOptions o;
  o.assets_dir = std::filesystem::temp_directory_path() / ("r20-w1-" + std::to_string(getpid()));
  o.data_dir = o.assets_dir / "data";
  o.load_first_scene = false;
  std::filesystem::create_directories(o.data_dir);
  {
    World w(reg, std::move(o));
    install_physics(w);
    w.set_fixed_delta_time(0.02f);
    SceneObject* root = w.create_object("W1");
    if (scripts)
      for (int i = 0; i < 10000; ++i) w.create_object("spinner", root)->add_component<W1Spinner>();
    if (physics) {
      SceneObject* ground = w.create_object("ground", root);
      ground->set_position(Vec3(0, -0.5f, 0));
      ground->add_component<BoxCollider>()->size = Vec3(100, 1, 100);
      for (int i = 0; i < 100; ++i) {
        const Vec3 p(static_cast<float>(i % 10) * 2.0f - 9.0f, 5.0f, static_cast<float>(i / 10) * 2.0f - 9.0f);
        SceneObject* box = w.create_object("box", root);
        box->set_position(p);
        box->add_component<BoxCollider>();
        box->add_component<RigidBody>()->mass = 1.0f;
        if (i < 50) {
          SceneObject* t = w.create_object("trigger", root);
          t->set_position(Vec3(p.x, 2.5f, p.z));
          auto* c = t->add_component<BoxCollider>();
          c->size = Vec3(2.0f);
          c->isTrigger = true;
          t->add_component<W1Counter>();
        }
      }
    }
    w.adopt(root);
    w.frame(1.0 / 60.0);  // set-up frame: behaviours start, bodies enter the world
    W1Counter::enters = W1Counter::exits = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int f = 0; f < 1000; ++f) w.frame(1.0 / 60.0);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("W1 frames=1000 wall_s=%.3f fps=%.1f enters=%ld exits=%ld%s\n", s, 1000.0 / s, W1Counter::enters,
                W1Counter::exits, scripts && physics ? "" : scripts ? " (scripts only)" : " (physics only)");
  }
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("r20-w1-" + std::to_string(getpid())));
  return 0;
}
