/*
 * Turns the command line into an Options value in one pass from left to right. Flags set a bool;
 * options with a value pull the next argument through a shared helper, and numbers go through
 * strict converters before their range is checked. The first bad argument ends the pass with
 * nullopt and a message in the caller's error string, so no half-filled Options gets out. When an
 * option is repeated, the last one wins.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/compat.h"

namespace r20 {

// The limits and defaults in this text are typed by hand: 86400 repeats kMaxRunSeconds and
// 1280x720 the defaults in Options, so change them together.
const char* usage_text() {
  return "usage: route20 [options]\n"
         "  --headless              run without a window or sound device (60 simulated frames a second)\n"
         "  --script FILE           run console commands from FILE ('-' for standard input)\n"
         "  --autopilot             let the vehicle drive the level's course itself\n"
         "  --reference-driver      with --autopilot: keep to the centre line, avoid nothing, wait for no one\n"
         "  --human-driver          with --autopilot: drive as a fair human would, a little slower and late\n"
         "  --level N --vehicle I   go through the menu, play level N with vehicle I, print the outcome\n"
         "  --data-dir DIR          keep saves in DIR (default: $ROUTE20_DATA_DIR or $XDG_DATA_HOME/route20)\n"
         "  --assets DIR            read the game's assets from DIR\n"
         "  --window WxH            window size (default 1280x720)\n"
         "  --fullscreen            start full screen (F11 toggles)\n"
         "  --screenshot FILE --at S  write a PNG of the window after S seconds\n"
         "  --seconds S             stop after S seconds (at most 86400)\n"
         "  --help, --version\n"
         "environment: ROUTE20_DATA_DIR (the saves folder, as --data-dir), ROUTE20_ASSETS (as --assets)\n";
}

namespace {
// from_chars stops at the first character it cannot use, so the string counts only if that is the
// terminator: "12" passes, while "12a", "" and a number too big for int fail.
bool to_int(const char* s, int& v) {
  auto r = std::from_chars(s, s + std::strlen(s), v);
  return r.ec == std::errc() && *r.ptr == '\0';
}
// NaN has to be refused here: it compares false with both limits of the caller's range check and
// would slip through.
bool to_double(const char* s, double& v) { return read_number(s, s + std::strlen(s), v) && std::isfinite(v); }
}  // namespace

std::optional<Options> parse_options(int argc, char** argv, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves `i` on, so the loop does not read the value as an option. The value is taken whatever
    // it looks like, which lets "-" name standard input and "-1" reach the range checks.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = a + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") o.headless = true;
    else if (a == "--autopilot") o.autopilot = true;
    else if (a == "--reference-driver") o.reference_driver = true;
    else if (a == "--human-driver") o.human_driver = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--script") {
      const char* v = value("a file");
      if (!v) return std::nullopt;
      if (!*v) {
        error = "--script needs a file (or - for standard input), not an empty name";
        return std::nullopt;
      }
      o.script = v;
    } else if (a == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return std::nullopt;
      if (!*v) {
        error = "--data-dir needs a folder, not an empty name";
        return std::nullopt;
      }
      o.data_dir = v;
    } else if (a == "--assets") {
      const char* v = value("a folder");
      if (!v) return std::nullopt;
      if (!*v) {
        error = "--assets needs a folder, not an empty name";
        return std::nullopt;
      }
      o.assets_dir = v;
    } else if (a == "--level" || a == "--vehicle") {
      const char* v = value("a number");
      int n = 0;
      if (!v) return std::nullopt;
      // 0 is refused as a level, so a level of 0 in the result means that none was given.
      if (!to_int(v, n) || (a == "--level" && (n < 1 || n > 20)) || (a == "--vehicle" && (n < 0 || n > 2))) {
        error = a + " " + v + ": expected " + (a == "--level" ? "1 to 20" : "0, 1 or 2");
        return std::nullopt;
      }
      (a == "--level" ? o.level : o.vehicle) = n;
    } else if (a == "--window") {
      const char* v = value("WxH");
      if (!v) return std::nullopt;
      const std::string s = v;
      const auto x = s.find('x');
      // The split is at the first x: "1280x720" gives 1280 and 720, while "1280x" and "1x2x3" fail
      // in to_int. The npos test comes first because npos + 1 wraps to 0.
      if (x == std::string::npos || !to_int(s.substr(0, x).c_str(), o.width) || !to_int(s.substr(x + 1).c_str(), o.height) ||
          o.width < 320 || o.height < 180 || o.width > 7680 || o.height > 4320) {
        error = "--window " + s + ": expected WxH such as 1280x720";
        return std::nullopt;
      }
    } else if (a == "--screenshot") {
      const char* v = value("a file");
      if (!v) return std::nullopt;
      o.screenshot = v;
    } else if (a == "--at" || a == "--seconds") {
      const char* v = value("seconds");
      double d = 0;
      if (!v) return std::nullopt;
      if (!to_double(v, d) || d < 0 || d > kMaxRunSeconds) {
        error = a + " " + v + ": expected a number of seconds from 0 to 86400";
        return std::nullopt;
      }
      (a == "--at" ? o.screenshot_at : o.max_seconds) = d;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace r20
