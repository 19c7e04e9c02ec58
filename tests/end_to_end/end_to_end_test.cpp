// The autopilot plays every level with every vehicle, through the menu as a player would, and
// must complete each one within its time limit: `route20 --headless --level N --vehicle I
// --autopilot` prints the outcome and exits 0 only when the level was completed, and beside it
// what the run met ("met: TYPE met/placed entries=N passed=P; ..."). The runs of the whole set
// then show the game's shape: every placed mechanic is met by a careful driver, either entered
// (what does the vehicle no harm) or passed within its danger margin without touching it (what
// would end the run), no vehicle enters what harms it, the time to spare falls through the set,
// the vehicles differ, and a careless driver who keeps to the centre line fails most of the later
// levels.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/helpers/launch.h"

namespace r20::test {
namespace {

constexpr std::array<float, 20> kLimits = {20, 50, 35, 25, 30, 100, 30, 35, 40, 25,
                                           40, 70, 40, 35, 40, 70,  45, 50, 30, 150};

struct Met {
  int met = 0, placed = 0, entries = 0, passed = 0;
};

struct Outcome {
  std::string text;  // everything the run printed
  int status = -1;
  bool completed = false;
  float time_left = 0.0f;
  std::map<std::string, Met> met;
};

Outcome play(int level, int vehicle, bool reference = false) {
  const char* bin = std::getenv("ROUTE20_BIN");
  const std::string exe =
      bin ? bin : (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "route20").string();
  const auto data = temp_dir("e2e");
  const std::string cmd = "SDL_AUDIODRIVER=dummy '" + exe + "' --headless --data-dir '" + data.string() +
                          "' --level " + std::to_string(level) + " --vehicle " + std::to_string(vehicle) +
                          " --autopilot" + (reference ? " --reference-driver" : "") + " 2>&1";
  Outcome o;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) o.text.append(buf, n);
  o.status = pclose(p);
  std::filesystem::remove_all(data);
  const std::string head = "level=" + std::to_string(level) + " vehicle=" + std::to_string(vehicle);
  o.completed = o.text.find("completed " + head) != std::string::npos;
  if (const auto at = o.text.find("time_left="); at != std::string::npos) o.time_left = std::stof(o.text.substr(at + 10));
  if (const auto at = o.text.find("\nmet:"); at != std::string::npos) {
    std::istringstream line(o.text.substr(at + 6, o.text.find('\n', at + 1) - at - 6));
    std::string part;
    while (std::getline(line, part, ';')) {
      // " TYPE met/placed entries=N passed=P"; a type may hold a space ("tag Water2").
      const auto slash = part.rfind('/');
      const auto space = part.rfind(' ', slash);
      Met m;
      if (slash == std::string::npos || space == std::string::npos ||
          std::sscanf(part.c_str() + space + 1, "%d/%d entries=%d passed=%d", &m.met, &m.placed, &m.entries,
                      &m.passed) != 4)
        continue;
      o.met[part.substr(part.find_first_not_of(' '), space - part.find_first_not_of(' '))] = m;
    }
  }
  return o;
}

// Runs many at once (the machine is shared: a few at a time).
std::map<std::pair<int, int>, Outcome> play_all(int from, int to, bool reference) {
  std::map<std::pair<int, int>, Outcome> out;
  std::vector<std::pair<int, int>> runs;
  for (int level = from; level <= to; ++level)
    for (int vehicle = 0; vehicle < 3; ++vehicle) runs.emplace_back(level, vehicle);
  for (std::size_t i = 0; i < runs.size(); i += 6) {
    std::vector<std::pair<std::pair<int, int>, std::future<Outcome>>> batch;
    for (std::size_t j = i; j < std::min(runs.size(), i + 6); ++j)
      batch.emplace_back(runs[j], std::async(std::launch::async, play, runs[j].first, runs[j].second, reference));
    for (auto& [key, f] : batch) out[key] = f.get();
  }
  return out;
}

struct LevelRun {
  int level, vehicle;
};

class EndToEnd : public ::testing::TestWithParam<LevelRun> {};

TEST_P(EndToEnd, AutopilotCompletesTheLevel) {
  const LevelRun r = GetParam();
  const Outcome o = play(r.level, r.vehicle);
  const std::string want = "completed level=" + std::to_string(r.level) + " vehicle=" + std::to_string(r.vehicle);
  const auto at = o.text.find(want);
  ASSERT_NE(at, std::string::npos) << o.text.substr(o.text.size() > 2000 ? o.text.size() - 2000 : 0);
  EXPECT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0);
  EXPECT_NE(o.text.find(" coins=200 Unlock=" + std::to_string(r.level), at), std::string::npos) << o.text.substr(at);
  // Completed with time to spare on the countdown.
  EXPECT_GT(o.time_left, 0.0f) << o.text.substr(at);
  // What it met is printed beside the outcome: at least every gate and the finish.
  ASSERT_FALSE(o.met.empty()) << o.text.substr(at);
  EXPECT_EQ(o.met.at("Check_Points").met, o.met.at("Check_Points").placed) << o.text.substr(at);
  EXPECT_EQ(o.met.at("LevelComplete").met, 1) << o.text.substr(at);
}

std::vector<LevelRun> all_runs() {
  std::vector<LevelRun> v;
  for (int level = 1; level <= 20; ++level)
    for (int vehicle = 0; vehicle < 3; ++vehicle) v.push_back({level, vehicle});
  return v;
}

INSTANTIATE_TEST_SUITE_P(AllLevels, EndToEnd, ::testing::ValuesIn(all_runs()), [](const auto& info) {
  return "level" + std::to_string(info.param.level) + "_vehicle" + std::to_string(info.param.vehicle);
});

// What harms whom: the bus crashes in water, fire and traffic; a motorbike falls on the track's
// verge and at a knock-down box; everyone sinks in the mud; hitters fling whoever they catch.
const std::set<std::string> kHarmsAll = {"leval_fail", "tag Traffic", "HitterInteractable"};
const std::set<std::string> kHarmsBus = {"tag Water2", "tag FirePartical"};
const std::set<std::string> kHarmsBikes = {"tag Track", "boxhit"};
// The traffic's own bodies are not a mechanic to meet (their braking and yielding zones are). A
// house door on the verge is there for its walker.
const std::set<std::string> kNotToMeet = {"tag Traffic", "Doors", "Animator"};
const std::set<std::string> kStops = {"pickpassanger", "PickPessenger2", "droppassangers"};

TEST(EndToEndSet, TheSixtyRunsShowTheGame) {
  const auto runs = play_all(1, 20, false);
  std::ostringstream table;
  std::array<double, 3> driving{};
  for (int level = 1; level <= 20; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Per type, the most placed triggers one vehicle met, entering them or passing them close by.
    std::map<std::string, Met> best;
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
      const Outcome& o = runs.at({level, vehicle});
      ASSERT_TRUE(o.completed) << "vehicle " << vehicle << "\n" << o.text.substr(o.text.size() > 1500 ? o.text.size() - 1500 : 0);
      for (const auto& [type, m] : o.met) {
        best[type].placed = m.placed;
        best[type].met = std::max(best[type].met, m.met + m.passed);
        const bool harms =
            kHarmsAll.count(type) || (vehicle == 0 ? kHarmsBus.count(type) : kHarmsBikes.count(type));
        if (harms) {
          EXPECT_EQ(m.entries, 0) << type << " met by vehicle " << vehicle;
        }
        if (vehicle == 0 && kStops.count(type)) {
          EXPECT_EQ(m.met, m.placed) << "the bus stops at every " << type;
        }
      }
      driving[vehicle] += kLimits[level - 1] - o.time_left;
    }
    for (const auto& [type, m] : best) {
      if (kNotToMeet.count(type)) continue;
      EXPECT_EQ(m.met, m.placed) << type << ": a placed mechanic no vehicle entered or passed close by";
    }
  }
  // The time to spare, as a share of the limit, falls through the set: plenty on the first three
  // levels, little on the last five, never a jump of more than 10 points back up.
  std::array<double, 20> share{};
  for (int level = 1; level <= 20; ++level) {
    double sum = 0.0;
    table << "level " << level << ":";
    for (int vehicle = 0; vehicle < 3; ++vehicle) {
      const double s = runs.at({level, vehicle}).time_left / kLimits[level - 1];
      table << ' ' << static_cast<int>(s * 100 + 0.5) << '%';
      sum += s;
    }
    share[level - 1] = sum / 3.0;
    table << " (mean " << static_cast<int>(share[level - 1] * 100 + 0.5) << "%)\n";
  }
  for (int level = 1; level <= 3; ++level)
    for (int vehicle = 0; vehicle < 3; ++vehicle)
      EXPECT_GE(runs.at({level, vehicle}).time_left / kLimits[level - 1], 0.35) << "level " << level << "\n" << table.str();
  for (int level = 16; level <= 20; ++level)
    EXPECT_LE(share[level - 1], 0.20) << "level " << level << "\n" << table.str();
  for (int level = 2; level <= 20; ++level)
    EXPECT_LE(share[level - 1] - share[level - 2], 0.10) << "level " << level << "\n" << table.str();
  // The vehicles differ: the bus takes at least 15 % longer than either bike; the bikes differ by 5 %.
  EXPECT_GE(driving[0], 1.15 * driving[1]) << table.str();
  EXPECT_GE(driving[0], 1.15 * driving[2]) << table.str();
  EXPECT_GE(std::max(driving[1], driving[2]), 1.05 * std::min(driving[1], driving[2])) << table.str();
  std::printf("%s", table.str().c_str());
}

TEST(EndToEndSet, ACarelessDriverFailsMostLaterLevels) {
  // Keeping to the centre line at the autopilot's speeds, avoiding nothing and waiting for no one.
  const auto runs = play_all(5, 20, true);
  int failed_levels = 0;
  std::ostringstream seen;
  for (int level = 5; level <= 20; ++level) {
    int failures = 0;
    for (int vehicle = 0; vehicle < 3; ++vehicle) failures += runs.at({level, vehicle}).completed ? 0 : 1;
    seen << "level " << level << ": failed with " << failures << " of 3\n";
    if (failures == 3) ++failed_levels;
  }
  EXPECT_GE(failed_levels, 8) << seen.str();
}

}  // namespace
}  // namespace r20::test
