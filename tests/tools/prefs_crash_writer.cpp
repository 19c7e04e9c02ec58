// Writer process for the PrefsCrash test: opens the store in the folder given as its argument and
// writes increasing values as fast as it can until it is killed. Per loop it writes "Count" and then
// "Echo" with the same value, so a file always holds Echo == Count or Echo == Count - 1. It starts
// from the stored "Count", so values never go backwards across runs. It stops by itself after 60 s
// so that a test that died cannot leave it running.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/prefs/prefs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  r20::Prefs prefs(argv[1], [](const std::string& w) {
    std::fprintf(stderr, "prefs_crash_writer: %s\n", w.c_str());
    std::exit(3);
  });
  std::int32_t value = prefs.get_int("Count");
  prefs.set_int("Levels", 7);
  prefs.set_int("Echo", value);  // a killed run may have left Echo one behind
  const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < stop) {
    value = r20::saturating_add(value, 1);
    prefs.set_int("Count", value);
    prefs.set_int("Echo", value);
    if (value % 8 == 0) prefs.set_int("Secore", r20::saturating_add(prefs.get_int("Secore"), 200));
  }
  return 0;
}
