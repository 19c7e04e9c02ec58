// A player does not drive the autopilot's perfect line. `--human-driver` hands the autopilot a
// fair human's handicap (bends 15 % slower, braking sooner, a fifth of a second late on every
// input): with it every level must still be won with every vehicle, the bus too, with time to
// spare that is generous on the first levels and tight, but there, on the last five.
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/helpers/launch.h"
#include "tests/helpers/run_route20.h"

namespace r20::test {
namespace {

constexpr std::array<float, 20> kLimits = {20, 50, 35, 25, 30, 100, 30, 35, 40, 25,
                                           40, 70, 40, 35, 40, 70,  45, 50, 30, 150};

struct Result {
  bool completed = false;
  float time_left = 0.0f;
  std::string tail;  // the end of what it printed
};

Result play(int level, int vehicle, bool human) {
  const auto data = temp_dir("human");
  const ProgramRun run = run_route20("--headless --data-dir '" + data.string() + "' --level " + std::to_string(level) +
                                     " --vehicle " + std::to_string(vehicle) + " --autopilot" +
                                     (human ? " --human-driver" : ""));
  std::filesystem::remove_all(data);
  Result r;
  const std::string head = "completed level=" + std::to_string(level) + " vehicle=" + std::to_string(vehicle) + " ";
  const auto at = run.output.find(head);
  r.completed = run.status == 0 && at != std::string::npos;
  if (const auto t = run.output.find("time_left=", at == std::string::npos ? 0 : at); t != std::string::npos)
    r.time_left = std::stof(run.output.substr(t + 10));
  r.tail = run.output.substr(run.output.size() > 600 ? run.output.size() - 600 : 0);
  return r;
}

std::map<std::pair<int, int>, Result> play_all(bool human) {
  std::map<std::pair<int, int>, Result> out;
  for (int level = 1; level <= 20; level += 2) {  // six runs at a time: the machine is shared
    std::vector<std::pair<std::pair<int, int>, std::future<Result>>> batch;
    for (int l = level; l <= level + 1; ++l)
      for (int v = 0; v < 3; ++v) batch.emplace_back(std::make_pair(l, v), std::async(std::launch::async, play, l, v, human));
    for (auto& [key, f] : batch) out[key] = f.get();
  }
  return out;
}

TEST(HumanDriver, WinsEveryLevelWithEveryVehicleWithAMarginThatShrinks) {
  const auto human = play_all(true);
  const auto perfect = play_all(false);
  std::ostringstream table;
  auto share = [&](int level, int vehicle) { return human.at({level, vehicle}).time_left / kLimits[level - 1]; };
  for (int level = 1; level <= 20; ++level) {
    table << "level " << level << ":";
    for (int v = 0; v < 3; ++v)
      table << ' ' << static_cast<int>(share(level, v) * 100 + 0.5f) << "% (" << perfect.at({level, v}).time_left << " s -> "
            << human.at({level, v}).time_left << " s)";
    table << '\n';
  }
  for (int level = 1; level <= 20; ++level)
    for (int v = 0; v < 3; ++v) {
      const Result& h = human.at({level, v});
      ASSERT_TRUE(h.completed) << "level " << level << " vehicle " << v << "\n" << h.tail << "\n" << table.str();
      // The handicap costs time: never more left than the perfect driver had.
      EXPECT_LT(h.time_left, perfect.at({level, v}).time_left) << "level " << level << " vehicle " << v;
    }
  // Generous at first: a third of the limit or more on levels 1 to 3 with every vehicle. Tight at
  // the end: on levels 16 to 20 the bus has under a tenth of the limit left, and the three
  // vehicles together under a sixth.
  for (int level = 1; level <= 3; ++level)
    for (int v = 0; v < 3; ++v) EXPECT_GE(share(level, v), 0.30f) << "level " << level << "\n" << table.str();
  for (int level = 16; level <= 20; ++level) {
    EXPECT_LT(share(level, 0), 0.10f) << "level " << level << "\n" << table.str();
    EXPECT_LT((share(level, 0) + share(level, 1) + share(level, 2)) / 3.0f, 1.0f / 6.0f) << "level " << level << "\n"
                                                                                       << table.str();
  }
  std::printf("%s", table.str().c_str());
}

}  // namespace
}  // namespace r20::test
