// Long play keeps memory flat: 300 rounds of menu -> level -> Home on one launch. Whatever a
// scene made for itself (painted material copies, a mesh turned inside out) goes with the scene,
// and the heap that scene changes free is handed back, so resident memory after round 300 stays
// within 1 MB of round 10. R20_SOAK_TRACE=1 prints where memory sits every ten rounds.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/console.h"
#include "engine/scene/assets.h"
#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

long resident_kb() {
  std::ifstream in("/proc/self/statm");
  long size = 0, resident = 0;
  in >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// One kB figure from /proc/self/smaps_rollup ("Anonymous:", "Rss:" ...), or -1.
long rollup_kb(const std::string& field) {
  std::ifstream in("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
  }
  return -1;
}

// Where resident memory sits: the heap's bytes in use and free, mapped blocks, and the
// anonymous versus file-backed split of what is resident.
std::string memory_line() {
  const struct mallinfo2 mi = mallinfo2();
  const long rss = rollup_kb("Rss:"), anon = rollup_kb("Anonymous:");
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "rss %ld kB (anon %ld, file %ld) heap: in use %zu kB, free %zu kB, mmapped %zu kB, arenas %zu kB",
                rss, anon, rss - anon, mi.uordblks / 1024, mi.fordblks / 1024, mi.hblkhd / 1024, mi.arena / 1024);
  return buf;
}

// Under the address sanitizer freed memory is held in quarantine, so resident memory says nothing
// there: fewer rounds, and only the count of copies is checked.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 30;
constexpr bool kMeasure = false;
#else
constexpr int kRounds = 300;
constexpr bool kMeasure = true;
#endif

TEST(Soak, MenuLevelHomeRoundsKeepMemoryFlat) {
  LaunchSetup setup;
  setup.load_first_scene = true;
  setup.game_scenes = true;
  Launch launch(setup);
  std::ostringstream out;
  Console console(launch.world(), out);
  auto run = [&](const std::string& line) {
    ASSERT_EQ(console.run_line(line, 0), Console::Ok) << line << "\n" << out.str();
  };
  run("seconds 4.2");  // start-up, then the menu
  ASSERT_EQ(launch->scene_index(), 1);
  long at_10 = 0, at_100 = 0, at_300 = 0;
  std::size_t copies_at_10 = 0;
  std::string memory_10;
  for (int round = 1; round <= kRounds; ++round) {
    run("call Main_Menu Select_Level " + std::to_string((round - 1) % 20 + 1));
    run("seconds 2.1");  // the level list's delay, then the gameplay scene
    ASSERT_EQ(launch->scene_index(), 2) << "round " << round;
    run("frames 30");
    run("call Game_UI Home");
    run("frames 2");
    // The debug log keeps its latest 20,000 lines by design (a few MB once full); emptied each
    // round so that only what the scenes keep is measured.
    run("log clear");
    ASSERT_EQ(launch->scene_index(), 1) << "round " << round;
    if (round % 10 == 0 && std::getenv("R20_SOAK_TRACE") != nullptr)
      std::printf("round %d: %s\n", round, memory_line().c_str());
    if (round == 10) at_10 = resident_kb(), copies_at_10 = launch->assets().copy_count(), memory_10 = memory_line();
    if (round == 100) at_100 = resident_kb();
    if (round == kRounds) at_300 = resident_kb();
  }
  std::printf("resident memory: round 10 %ld kB, round 100 %ld kB, round %d %ld kB (%+ld kB); scene copies %zu -> %zu\n",
              at_10, at_100, kRounds, at_300, at_300 - at_10, copies_at_10, launch->assets().copy_count());
  std::printf("round 10: %s\nround %d: %s\n", memory_10.c_str(), kRounds, memory_line().c_str());
  if (kMeasure) {
    // Round 10 is past the first-time costs (fonts, tables, the first loads of the menu and of
    // the gameplay scene), so from there only what the rounds keep can add up. Without the free
    // heap handed back at each scene change, a later, larger level load left about 3 MB of free
    // but resident heap here on some machines.
    EXPECT_LE(at_300 - at_10, 1024) << "memory grew over the rounds";
  }
  EXPECT_EQ(launch->assets().copy_count(), copies_at_10) << "copies made for a scene outlive it";
}

}  // namespace
}  // namespace r20::test
