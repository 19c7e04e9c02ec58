// The interface is laid out again on every drawn frame, so that layout must not touch the heap:
// the main menu and the gameplay HUD are walked as the window walks them, at the desktop size and
// at phone sizes held either way (where the fit rules shrink rows and labels), in a helper
// program that counts every allocation (only a process of its own can replace the allocator).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/helpers/launch.h"
#include "tests/helpers/run_route20.h"

namespace {

namespace fs = std::filesystem;

TEST(UiLayoutAllocations, LayingOutTheMenuAndTheHudAllocatesNothing) {
  const fs::path probe = fs::read_symlink("/proc/self/exe").parent_path() / "ui_layout_alloc_probe";
  ASSERT_TRUE(fs::exists(probe)) << "build ui_layout_alloc_probe next to the test binary: " << probe;
  struct Case {
    int scene;
    const char* size;
  } cases[] = {{1, "1280 720"}, {1, "844 390"}, {1, "390 844"}, {2, "1280 720"}, {2, "390 844"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("scene " + std::to_string(c.scene) + " at " + c.size);
    const fs::path dir = r20::test::temp_dir("r20-ui-allocs");
    const std::string args = "'" + r20::test::real_assets().string() + "' '" + (dir / "data").string() + "' " +
                             std::to_string(c.scene) + " " + c.size + " 200";
    const auto run = r20::test::run_route20_at(probe.string(), args);
    fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.output;
    long walks = -1, placed = -1, allocations = -1;
    const auto at = run.output.find("walks=");
    ASSERT_NE(at, std::string::npos) << run.output;
    ASSERT_EQ(std::sscanf(run.output.c_str() + at, "walks=%ld placed=%ld allocations=%ld", &walks, &placed, &allocations), 3)
        << run.output;
    EXPECT_EQ(walks, 200);
    EXPECT_GT(placed, 10) << "the walk reached no interface";  // a screen's worth of panels and controls
    EXPECT_EQ(allocations, 0) << run.output;
  }
}

}  // namespace
