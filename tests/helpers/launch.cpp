/*
 * Builds a world for one test, steps it in frames of 1/60 s and clears up after it. A launch takes
 * the data folder it is given or makes one, and deletes only one it made. relaunch borrows the
 * folder of an earlier launch, so that launch must outlive the new one if it owns the folder.
 */
#include "tests/helpers/launch.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "engine/core/registry.h"
#include "engine/physics/physics_world.h"

namespace r20::test {

std::filesystem::path temp_dir(const std::string& prefix) {
  // mkdtemp makes a folder no one else has, even a test of another checkout or container sharing
  // this temporary folder with a process of the same number; nothing there is ever removed.
  std::string name = (std::filesystem::temp_directory_path() /
                      ("r20-" + prefix + "-" + std::to_string(getpid()) + "-XXXXXX")).string();
  // mkdtemp writes the real name over the X's in place, so name is the finished path afterwards.
  if (::mkdtemp(name.data()) == nullptr)
    throw std::runtime_error("cannot make a temporary folder like " + name + ": " + std::strerror(errno));
  return name;
}

const Registry& layer_registry() {
  // Built on the first call and then shared by every launch in the program.
  static const Registry reg = [] {
    Registry r;
    add_layer_types(r);
    return r;
  }();
  return reg;
}

std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::filesystem::path real_assets() { return std::filesystem::path(R20_SOURCE_DIR) / "assets"; }

Launch::Launch(LaunchSetup setup) {
  data_dir_ = setup.data_dir;
  if (data_dir_.empty()) {
    data_dir_ = temp_dir("data");
    own_data_ = true;
  }
  LaunchOptions o;
  o.assets_dir = setup.assets.empty() ? real_assets() : setup.assets;
  o.data_dir = data_dir_;
  o.load_first_scene = setup.load_first_scene;
  world_ = std::make_unique<World>(layer_registry(), std::move(o));
  if (setup.physics) install_physics(*world_);
  set_up_layer(*world_, setup);
}

Launch::~Launch() {
  // The world goes first, so nothing of it still stands when its folder is removed.
  world_.reset();
  if (own_data_) std::filesystem::remove_all(data_dir_);
}

SilentAudio& Launch::audio() { return dynamic_cast<SilentAudio&>(world_->audio()); }

void Launch::frames(int n) {
  for (int i = 0; i < n; ++i) world_->frame(1.0 / 60.0);
}

void Launch::seconds(double s) {
  // A part frame rounds up: 0.01 s runs one frame. The 1e-9 below keeps rounding in the summed
  // frame times from adding an extra one.
  const double end = world_->real_time() + s;
  while (world_->real_time() + 1e-9 < end) world_->frame(1.0 / 60.0);
}

std::filesystem::path Launch::write_asset(const std::string& rel, const std::string& text) {
  // Without a folder in setup.assets this is the game's real assets folder, so a test that writes
  // must bring its own.
  const auto p = world_->assets_dir() / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p) << text;
  return p;
}

std::unique_ptr<Launch> relaunch(const Launch& previous, LaunchSetup setup) {
  setup.data_dir = previous.data_dir();
  return std::make_unique<Launch>(std::move(setup));
}

}  // namespace r20::test
