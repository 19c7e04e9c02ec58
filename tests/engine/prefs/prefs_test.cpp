// The preferences store: reads, writes, reloads, damaged files set aside, write failures, and a
// writer process killed at random moments (PrefsCrash).
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs the preferences store against real files in throwaway folders. Cases plant or save a
// prefs.json, open a store on it and check the values, the collected warnings and the files left
// in the folder. Opening a second store on the same folder stands in for the next launch, so what
// it reads can only have come from disk. The crash case instead spawns a separate writer process,
// kills it over and over, and opens a store after each kill.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The two ends of the int32 range, used for round trips through the file and for the clamping in
// saturating_add.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// A missing file gives an empty string, the same as an empty file, so callers check existence
// separately where the difference matters.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes straight to the path, not through the store, so a test can plant bytes the store would
// not write itself. The stream closes on return, so a store opened next sees them all.
void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A match at position 0 means the name begins with the prefix. The folder must exist, since the
// iterator throws otherwise, and the order of the results is unspecified.
std::vector<fs::path> files_starting(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
  return out;
}

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::path(::testing::TempDir()) / "r20-prefs-XXXXXX").string();
    // mkdtemp fills in the X characters inside the string's own buffer, so tmpl holds the real
    // name afterwards. A constructor cannot use the ASSERT macros, which return from a void
    // function, hence the abort.
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Collects what a store warns about. The sink captures this object by pointer, so it must outlive
// every store given that sink and must not move meanwhile.
struct Warnings {
  std::vector<std::string> lines;
  r20::Prefs::Warn sink() {
    return [this](const std::string& w) { lines.push_back(w); };
  }
};

// Suite Prefs: each case gets a fresh temporary folder; the store type is spelled r20::Prefs here.
class Prefs : public ::testing::Test {
 protected:
  // Declared before dir, which is built from its path; members are initialised in declaration
  // order.
  TempDir tmp;
  fs::path dir = tmp.path() / "data" / "route20";  // not there yet: the store creates it
  Warnings warned;
};

}  // namespace

TEST_F(Prefs, AbsentKeyReadsZero) {
  r20::Prefs p(dir, warned.sink());
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_EQ(p.file(), dir / "prefs.json");
  // Zero alone cannot tell an absent key from a stored 0; has_key can, and it must still say no
  // after the read.
  EXPECT_EQ(p.get_int("Secore"), 0);
  EXPECT_FALSE(p.has_key("Secore"));
  EXPECT_TRUE(warned.lines.empty());
}

TEST_F(Prefs, SetThenReadAndSurvivesReload) {
  {
    r20::Prefs p(dir, warned.sink());
    p.set_int("Secore", 200);
    p.set_int("Levels", 7);
    p.set_int("Secore", 400);
    p.set_int("max", kMax);
    p.set_int("min", kMin);
    EXPECT_EQ(p.get_int("Secore"), 400);
    EXPECT_TRUE(p.has_key("Levels"));
  }
  // The first store is gone by now, so these values come from the file.
  r20::Prefs q(dir, warned.sink());
  EXPECT_EQ(q.get_int("Secore"), 400);
  EXPECT_EQ(q.get_int("Levels"), 7);
  EXPECT_EQ(q.get_int("max"), kMax);
  EXPECT_EQ(q.get_int("min"), kMin);
  EXPECT_TRUE(warned.lines.empty());
  // Parsed with the JSON library instead of the store, to pin the layout on disk and not just that
  // the store understands itself.
  auto doc = nlohmann::json::parse(read_bytes(q.file()));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["ints"]["Secore"], 400);
  EXPECT_TRUE(files_starting(dir, "prefs.json.tmp-").empty());
}

TEST_F(Prefs, KeysAreCaseSensitive) {
  {
    r20::Prefs p(dir, warned.sink());
    p.set_int("Unlock", 3);
    p.set_int("unlock", 9);
    EXPECT_EQ(p.get_int("Unlock"), 3);
    EXPECT_EQ(p.get_int("unlock"), 9);
    // Never set in this spelling, so it reads as absent even with two near matches present.
    EXPECT_EQ(p.get_int("UNLOCK"), 0);
  }
  r20::Prefs q(dir, warned.sink());
  EXPECT_EQ(q.get_int("Unlock"), 3);
  EXPECT_EQ(q.get_int("unlock"), 9);
}

TEST_F(Prefs, SaturatingAdd) {
  struct Case {
    std::int32_t a, b, sum;
  };
  // The sums cover both sides of the limit: kMax - 200 + 200 lands exactly on kMax without
  // clamping, kMax - 199 + 200 would be one above it and is clamped, and kMax + kMin is -1 with no
  // clamping at all.
  const Case cases[] = {
      {0, 0, 0},        {200, 1000, 1200}, {1000, -2000, -1000}, {kMax, 1, kMax},       {kMin, -1, kMin},
      {kMax, kMax, kMax}, {kMin, kMin, kMin}, {kMax, kMin, -1},     {kMax - 200, 200, kMax}, {kMax - 199, 200, kMax},
  };
  for (const Case& c : cases) EXPECT_EQ(r20::saturating_add(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

TEST_F(Prefs, DamagedFileIsSetAsideAndStoreStartsEmpty) {
  struct Case {
    const char* what;
    // A string with its own length, since the garbage case contains zero bytes that would end a C
    // string early.
    std::string bytes;
  };
  const Case cases[] = {
      {"truncated", "{\"version\":1,\"ints\":{\"Secore\":20"},
      {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 16)},
      {"empty", ""},
      {"text value", R"({"version":1,"ints":{"Secore":"200"}})"},
      {"number with fraction", R"({"version":1,"ints":{"Secore":2.5}})"},
      {"above int32", R"({"version":1,"ints":{"Secore":2147483648}})"},
      {"below int32", R"({"version":1,"ints":{"Secore":-2147483649}})"},
      {"huge", R"({"version":1,"ints":{"Secore":123456789012345678901234567890}})"},
      {"array", R"([1,2,3])"},
      {"unknown top-level key", R"({"version":1,"ints":{},"extra":0})"},
      {"wrong version", R"({"version":2,"ints":{"Secore":1}})"},
      {"no ints", R"({"version":1})"},
      {"object as value", R"({"version":1,"ints":{"Secore":{}}})"},
      {"twice version", R"({"version":1,"version":1,"ints":{}})"},
      {"trailing bytes", R"({"version":1,"ints":{}} {})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder; otherwise files set aside by earlier cases would
    // break the count of one below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    write_bytes(dir / "prefs.json", c.bytes);
    warned.lines.clear();

    {
      r20::Prefs p(dir, warned.sink());
      EXPECT_EQ(p.get_int("Secore"), 0);
      EXPECT_FALSE(p.has_key("Secore"));
      auto aside = files_starting(dir, "prefs.json.damaged-");
      ASSERT_EQ(aside.size(), 1u);
      // Set aside means moved with its bytes intact, so the player's data can still be recovered
      // by hand.
      EXPECT_EQ(read_bytes(aside[0]), c.bytes);
      EXPECT_FALSE(fs::exists(dir / "prefs.json"));
      // One warning for the one damaged file, and it has to name both the original path and the
      // new one.
      ASSERT_EQ(warned.lines.size(), 1u);
      EXPECT_NE(warned.lines[0].find((dir / "prefs.json").string()), std::string::npos) << warned.lines[0];
      EXPECT_NE(warned.lines[0].find(aside[0].string()), std::string::npos) << warned.lines[0];
      p.set_int("Secore", 5);
    }
    // A fresh collector, because the first one already holds the damage warning. The second launch
    // must find a good file with the 5 saved after the damage.
    Warnings again;
    r20::Prefs q(dir, again.sink());
    EXPECT_EQ(q.get_int("Secore"), 5);
    EXPECT_TRUE(again.lines.empty());
  }
}

TEST_F(Prefs, HandWrittenFileLoads) {
  fs::create_directories(dir);
  // Valid but unlike the store's own output: a UTF-8 byte order mark, loose spacing, version after
  // ints, a negative zero and both int32 limits. None of it counts as damage.
  write_bytes(dir / "prefs.json", "\xef\xbb\xbf { \"ints\" : { \"Secore\": -0, \"Levels\":20, \"min\": -2147483648,"
                                  " \"max\": 2147483647 }, \"version\": 1 }\n");
  r20::Prefs p(dir, warned.sink());
  // The streamed message is evaluated only when the check fails, so lines[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(warned.lines.empty()) << warned.lines[0];
  EXPECT_TRUE(p.has_key("Secore"));
  EXPECT_EQ(p.get_int("Levels"), 20);
  EXPECT_EQ(p.get_int("min"), kMin);
  EXPECT_EQ(p.get_int("max"), kMax);
}

TEST_F(Prefs, EachDamagedFileKeepsItsOwnName) {
  fs::create_directories(dir);
  // Three quick launches can fall within the same second, so a name made from the time alone could
  // collide and lose a file.
  for (int i = 0; i < 3; ++i) {
    write_bytes(dir / "prefs.json", "bad " + std::to_string(i));
    r20::Prefs p(dir, warned.sink());
  }
  auto aside = files_starting(dir, "prefs.json.damaged-");
  ASSERT_EQ(aside.size(), 3u);
  std::vector<std::string> contents;
  for (const auto& f : aside) contents.push_back(read_bytes(f));
  // Folder order is unspecified, so sort before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents, (std::vector<std::string>{"bad 0", "bad 1", "bad 2"}));
}

TEST_F(Prefs, LeftoverTempFilesDoNotBreakLoading) {
  {
    r20::Prefs p(dir, warned.sink());
    p.set_int("Secore", 1200);
  }
  // Half a document and an empty file, as a write killed midway could leave. Opening the store
  // must ignore their content, keep 1200 from prefs.json, and delete both.
  write_bytes(dir / "prefs.json.tmp-Ab12Cd", "{\"version\":1,\"ints\":{\"Sec");
  write_bytes(dir / "prefs.json.tmp-empty", "");
  r20::Prefs q(dir, warned.sink());
  EXPECT_EQ(q.get_int("Secore"), 1200);
  EXPECT_TRUE(warned.lines.empty());
  EXPECT_TRUE(files_starting(dir, "prefs.json.tmp-").empty());
}

TEST_F(Prefs, UnreadableFileIsNotSavedOverAndValueIsKept) {
  // prefs.json is a folder with something in it: it cannot be read or replaced (even as root).
  fs::create_directories(dir / "prefs.json" / "inside");
  r20::Prefs p(dir, warned.sink());
  ASSERT_EQ(warned.lines.size(), 1u);
  EXPECT_NE(warned.lines[0].find("leaving the file as it is"), std::string::npos) << warned.lines[0];
  p.set_int("Secore", 300);
  p.set_int("Secore", 400);
  // The value lives on in memory although neither save reached the disk.
  EXPECT_EQ(p.get_int("Secore"), 400);
  ASSERT_EQ(warned.lines.size(), 2u) << "one warning for the launch, not one per save";
  EXPECT_NE(warned.lines[1].find("not saving"), std::string::npos) << warned.lines[1];
  EXPECT_TRUE(fs::is_directory(dir / "prefs.json" / "inside"));
  EXPECT_TRUE(files_starting(dir, "prefs.json.tmp-").empty());
}

TEST_F(Prefs, KeysThatAreNotUtf8AreKeptInMemoryOnly) {
  struct Case {
    std::string key;
    bool saved;
  };
  // Valid sequences of two, three and four bytes and a key with a zero byte are saved. Refused are
  // a byte UTF-8 never uses, an overlong form, a surrogate, a cut-off sequence and a code point
  // above U+10FFFF.
  const Case cases[] = {
      {"M\xc3\xbcnze", true},         {"\xe7\xa1\xac\xe5\xb8\x81", true}, {"\xf0\x9f\x9a\x8c", true},
      {std::string("a\0b", 3), true}, {"k\xff", false},                {"\xc0\xaf", false},  // overlong
      {"\xed\xa0\x80", false},       {"\xe2\x82", false},              {"\xf4\x90\x80\x80", false},
  };
  {
    r20::Prefs p(dir, warned.sink());
    for (const Case& c : cases) p.set_int(c.key, 4);
    // Set while the refused keys are already in memory: they must not stop a good key from being
    // saved.
    p.set_int("Secore", 9);
    for (const Case& c : cases) EXPECT_EQ(p.get_int(c.key), 4);
    EXPECT_FALSE(warned.lines.empty());
  }
  Warnings again;
  r20::Prefs q(dir, again.sink());
  EXPECT_EQ(q.get_int("Secore"), 9);
  for (const Case& c : cases) EXPECT_EQ(q.has_key(c.key), c.saved) << ::testing::PrintToString(c.key);
  // Refused keys are left out of the file, so the next launch does not take it for damaged.
  EXPECT_TRUE(again.lines.empty());
}

TEST_F(Prefs, DefaultDirFollowsEnvironment) {
  struct Case {
    const char *data_dir, *xdg, *home, *want;
  };
  // The first variable that is set and not empty wins; nullptr means unset, and an empty string
  // falls through in the same way.
  const Case cases[] = {
      {"/d/custom", "/x", "/h", "/d/custom"},
      {"", "/x", "/h", "/x/sample"},
      {nullptr, "/x", "/h", "/x/sample"},
      {nullptr, "", "/h", "/h/.local/share/sample"},
      {nullptr, nullptr, "/h", "/h/.local/share/sample"},
  };
  // Copies the value, since a pointer from getenv may go stale once setenv changes the variable.
  auto save = [](const char* n) -> std::optional<std::string> {
    const char* v = std::getenv(n);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* n, const char* v) { v ? ::setenv(n, v, 1) : ::unsetenv(n); };
  const char* names[] = {"SAMPLE_DATA_DIR", "XDG_DATA_HOME", "HOME"};  // the program names its own
  std::optional<std::string> old[3];
  for (int i = 0; i < 3; ++i) old[i] = save(names[i]);
  for (const Case& c : cases) {
    put(names[0], c.data_dir);
    put(names[1], c.xdg);
    put(names[2], c.home);
    EXPECT_EQ(r20::Prefs::default_dir("sample", "SAMPLE_DATA_DIR"), fs::path(c.want));
  }
  // Restores the process environment for later tests. The loop uses EXPECT, not ASSERT, so a
  // failing case still gets here.
  for (int i = 0; i < 3; ++i) put(names[i], old[i] ? old[i]->c_str() : nullptr);
}

// "Count" as the file holds it now, read without opening a store (which would tidy temp files).
std::int32_t stored_count(const fs::path& dir) {
  std::ifstream in(dir / "prefs.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  // Finds the quoted name, then the colon, and atoi skips any space after it: "Count": 12 gives
  // 12. A missing file or key gives 0.
  const auto at = text.find("\"Count\"");
  if (at == std::string::npos) return 0;
  const auto colon = text.find(':', at);
  return colon == std::string::npos ? 0 : std::atoi(text.c_str() + colon + 1);
}

// A writer process (tests/tools/prefs_crash_writer) loops writing increasing values; it is killed
// with SIGKILL at random moments. After every kill the file must load without a warning, hold a
// consistent snapshot ("Echo" is "Count" or one behind) and never go backwards.
TEST(PrefsCrash, KilledWriterLeavesAValidFile) {
  // The link resolves to the running test binary, so the writer is found whatever the working
  // directory is.
  const fs::path writer = fs::read_symlink("/proc/self/exe").parent_path() / "prefs_crash_writer";
  ASSERT_TRUE(fs::exists(writer)) << "build prefs_crash_writer next to the test binary: " << writer;
  TempDir tmp;
  const std::string dir = tmp.path().string();
  // A fixed seed repeats the same delays on each run, though scheduling still varies where the
  // kill lands.
  std::mt19937 rng(20);
  std::uniform_int_distribution<int> delay_us(500, 30000);
  std::int32_t last = 0;
  const int rounds = 200;
  for (int round = 0; round < rounds; ++round) {
    std::string exe = writer.string();
    char* argv[] = {exe.data(), const_cast<char*>(dir.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, environ), 0);
    // On a busy machine the writer may take a while to start: let it get one write past the
    // last value first, so every kill lands in the middle of a stream of writes.
    for (int wait = 0; wait < 2000 && stored_count(tmp.path()) <= last; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    // Reaps the child and makes sure it is gone before the store opens the folder, so nothing is
    // still writing there.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // False if the writer exited before the signal, in which case the round tested no kill.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended by itself with status " << WEXITSTATUS(status);

    Warnings warned;
    r20::Prefs p(tmp.path(), warned.sink());
    ASSERT_TRUE(warned.lines.empty()) << "round " << round << ": " << warned.lines[0];
    const std::int32_t count = p.get_int("Count");
    const std::int32_t echo = p.get_int("Echo");
    ASSERT_GE(count, last) << "round " << round;
    // With Count 12, an Echo of 12 or 11 passes; 10 or 13 would mean a lost or reordered save.
    ASSERT_TRUE(echo == count || echo == count - 1) << "round " << round << ": " << count << " " << echo;
    // A kill before the first finished write leaves no values at all, which is valid too.
    if (count > 0) {
      ASSERT_EQ(p.get_int("Levels"), 7);
    }
    last = count;
  }
  // With 200 rounds the last value must reach 50, or the checks above mostly ran on a file that
  // hardly changed.
  EXPECT_GE(last, rounds / 4) << "the writer hardly ever got a write done";
  EXPECT_TRUE(files_starting(tmp.path(), "prefs.json.damaged-").empty());
}
