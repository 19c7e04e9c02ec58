/*
 * Builds a World over two temporary folders for a test, and supplies the shared registry that
 * makes Probe usable by name in scenes and operations. The constructor goes through relaunch(), so
 * a first launch and a later one take the same path, and the folders outlive each world until the
 * destructor removes them.
 */
#include "tests/engine/core/core_fixture.h"

namespace r20::test {

int Probe::created = 0, Probe::started = 0, Probe::class_wide = 0;

void Probe::reflect(TypeBuilder<Probe>& t) {
  t.field("wait", &Probe::wait)
      .field("other", &Probe::other)
      .static_field("class_wide", &Probe::class_wide)
      .on_launch([] { created = started = 0; })
      .op("Wait", &Probe::Wait)
      .op("LoadThenMark", &Probe::LoadThenMark)
      .op("Ping", &Probe::Ping)
      .op("Count", &Probe::Count)
      .op("SetWait", &Probe::SetWait);
}

const Registry& CoreWorld::registry() {
  static const Registry r = [] {
    Registry reg;
    register_engine_types(reg);
    reg.add<Probe>();
    return reg;
  }();
  return r;
}

CoreWorld::CoreWorld() : assets_(temp_dir("assets")), data_(temp_dir("data")) { relaunch(); }

CoreWorld::~CoreWorld() {
  // The world goes first, so it is no longer using the folders when they are deleted.
  world_.reset();
  std::filesystem::remove_all(assets_);
  std::filesystem::remove_all(data_);
}

void CoreWorld::relaunch() {
  // Ends the old world before the new one is built, so two worlds never use the same folders at
  // once.
  world_.reset();
  LaunchOptions o;
  o.assets_dir = assets_;
  o.data_dir = data_;
  o.load_first_scene = false;
  world_ = std::make_unique<World>(registry(), std::move(o));
  world_->set_scene_map({{0, "A", "a.json"}, {1, "B", "b.json"}});
}

std::filesystem::path CoreWorld::write(const std::string& rel, const std::string& text) {
  const auto p = assets_ / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
  return p;
}

}  // namespace r20::test
