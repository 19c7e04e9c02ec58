#pragma once
// A small world for engine tests: its own registry (engine types plus the test behaviours
// below), no physics, a temporary assets folder the test can write scenes into.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/register_engine.h"
#include "tests/helpers/launch.h"

namespace r20::test {

// Records what happens to it; its sequence waits `wait` seconds and then counts.
class Probe final : public Behaviour {
  R20_COMPONENT(Probe)
 public:
  static int created, started;
  static int class_wide;  // a class-wide value, reset at every launch
  float wait = 1.0f;
  int steps = 0;         // sequence steps run
  int updates = 0;
  int done_frame = -1;   // frame on which the wait ended
  ObjectRef other;
  std::vector<std::string> events;

  void on_create() override { ++created; events.push_back("create"); }
  void on_start() override { ++started; events.push_back("start"); }
  void on_enable() override { events.push_back("enable"); }
  void on_disable() override { events.push_back("disable"); }
  void update() override { ++updates; }
  Sequence Wait() {
    ++steps;
    co_await seconds(wait);
    ++steps;
    done_frame = static_cast<int>(world().frame_count());
  }
  Sequence LoadThenMark() {
    world().load_scene(1);
    ++steps;  // still runs: the load waits for the end of the frame
    co_await next_frame();
    ++steps;
  }
  void Ping() { ++steps; }
  void Count(std::int32_t n) { steps += n; }
  void SetWait(float w) { wait = w; }
};

class CoreWorld {
 public:
  CoreWorld();
  ~CoreWorld();
  World& w() { return *world_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world_->frame(1.0 / 60.0);
  }
  std::filesystem::path write(const std::string& rel, const std::string& text);
  // A fresh launch on the same folders.
  void relaunch();
  static const Registry& registry();

 private:
  std::filesystem::path assets_, data_;
  std::unique_ptr<World> world_;
};

}  // namespace r20::test
