// The saved keys live in game/shell/shared_state.h alone: a key spelt out anywhere else would
// quietly make a new key on a typo. The source tree is scanned as text (comments skipped, raw
// strings kept whole): no prefs call names a key by a string literal, and no script or package
// holds a key's text, apart from reflection names (a field called after the key it shows).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/shared_state.h"

namespace r20::test {
namespace {

namespace fs = std::filesystem;

struct Literal {
  std::string text;
  std::string before;  // the code just before the opening quote, comments removed
  int line;
};

// String literals of a C++ source, outside comments and character literals.
std::vector<Literal> literals(const std::string& src) {
  std::vector<Literal> out;
  std::string code;  // what has been read outside comments and literals
  int line = 1;
  for (std::size_t i = 0; i < src.size();) {
    const char c = src[i];
    if (c == '\n') ++line;
    if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
      while (i < src.size() && src[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
      const std::size_t end = src.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? src.size() : end + 2;
      line += static_cast<int>(std::count(src.begin() + static_cast<long>(i), src.begin() + static_cast<long>(stop), '\n'));
      i = stop;
    } else if (c == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
      const std::size_t open = src.find('(', i + 2);
      const std::string delim = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const std::size_t end = src.find(delim, open);
      const std::size_t stop = end == std::string::npos ? src.size() : end + delim.size();
      out.push_back({src.substr(open + 1, end - open - 1), code.substr(code.size() > 40 ? code.size() - 40 : 0), line});
      line += static_cast<int>(std::count(src.begin() + static_cast<long>(i), src.begin() + static_cast<long>(stop), '\n'));
      i = stop;
    } else if (c == '"' || c == '\'') {
      std::string text;
      std::size_t j = i + 1;
      for (; j < src.size() && src[j] != c && src[j] != '\n'; ++j) {
        if (src[j] == '\\' && j + 1 < src.size()) ++j;
        text += src[j];
      }
      if (c == '"') out.push_back({text, code.substr(code.size() > 40 ? code.size() - 40 : 0), line});
      i = j + 1;
    } else {
      code += c;
      ++i;
    }
  }
  return out;
}

bool is_key(const std::string& s) {
  return std::find(std::begin(keys::all), std::end(keys::all), s) != std::end(keys::all);
}

bool ends_with_call(const std::string& before, std::initializer_list<const char*> names) {
  std::string b = before;
  while (!b.empty() && (b.back() == ' ' || b.back() == '\n' || b.back() == '\t')) b.pop_back();
  for (const char* n : names) {
    const std::string call = std::string(n) + "(";
    if (b.size() >= call.size() && b.compare(b.size() - call.size(), call.size(), call) == 0) return true;
  }
  return false;
}

// Where a source names a saved key by its text; `scripts` also counts any literal equal to a key.
std::vector<std::string> misplaced_keys(const std::string& src, bool scripts) {
  std::vector<std::string> found;
  for (const Literal& l : literals(src)) {
    const bool prefs_call = ends_with_call(l.before, {"get_int", "set_int", "has_key"});
    const bool reflection_name = ends_with_call(l.before, {".field", ".static_field", ".op"});
    if (prefs_call || (scripts && is_key(l.text) && !reflection_name))
      found.push_back("line " + std::to_string(l.line) + ": \"" + l.text + "\"");
  }
  return found;
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(SavedKeys, ScannerSeesKeysInCodeButNotInCommentsOrReflectionNames) {
  struct Case {
    const char* src;
    bool scripts;
    std::size_t found;
  };
  const Case cases[] = {
      {R"(prefs.get_int("Secore");)", false, 1},
      {"prefs.set_int(  \"Typo\", 1);", false, 1},  // any literal key in a prefs call, known or not
      {R"(prefs.get_int(keys::Secore);)", false, 0},
      {"// the level list reads \"UnlockStatus\"\nint x;", true, 0},
      {"/* \"chk\" counts down */ int y;", true, 0},
      {R"(t.field("chk", &Level_Manager::chk);)", true, 0},
      {R"(const char* k = "Bike2";)", true, 1},
      {R"(const char* k = "Bike2";)", false, 0},  // outside scripts only prefs calls count
      {"auto j = R\"({\"Levels\": 3})\";", true, 0},  // a raw string is one literal, not its insides
      {R"(log("a = \"Levels\""); f("Levels");)", true, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(misplaced_keys(c.src, c.scripts).size(), c.found) << c.src;
}

TEST(SavedKeys, NoKeyIsSpeltOutsideTheSharedStateFile) {
  const fs::path root = R20_SOURCE_DIR;
  const fs::path home = root / "game" / "shell" / "shared_state.h";
  std::vector<std::string> problems;
  int scanned = 0;
  for (const char* dir : {"engine", "packages", "game", "app", "bench", "tools"}) {
    const bool scripts = std::string(dir) == "game" || std::string(dir) == "packages";
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      const auto ext = e.path().extension();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h") || e.path() == home) continue;
      ++scanned;
      for (const std::string& p : misplaced_keys(read(e.path()), scripts))
        problems.push_back(fs::relative(e.path(), root).string() + " " + p);
    }
  }
  EXPECT_GT(scanned, 100);
  std::string all;
  for (const std::string& p : problems) all += "  " + p + "\n";
  EXPECT_TRUE(problems.empty()) << "saved keys spelt outside game/shell/shared_state.h:\n" << all;
}

}  // namespace r20::test
