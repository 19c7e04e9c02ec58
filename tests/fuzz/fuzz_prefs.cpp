// libFuzzer target for the preferences store: the input is written as prefs.json, a store is opened
// on it, read and written. It must never crash, and whatever it loaded, the file it writes must
// load again without a warning and give back what was written.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/prefs/prefs.h"

namespace fs = std::filesystem;

namespace {

// One folder per fuzzing process, in memory when /dev/shm is there; removed at exit.
const fs::path& work_dir() {
  static const fs::path* dir = [] {
    std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : fs::temp_directory_path().string();
    std::string tmpl = base + "/r20-fuzz-prefs-XXXXXX";
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    auto* path = new fs::path(tmpl);  // never freed: the exit handler still needs it
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(work_dir(), ec);
    });
    return path;
  }();
  return *dir;
}

bool json_accepts(const std::string& key) {
  try {
    (void)nlohmann::json(key).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& dir = work_dir();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  if (std::FILE* f = std::fopen((dir / "prefs.json").c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  const std::string key(reinterpret_cast<const char*>(data), size < 6 ? size : 6);

  int warnings = 0;
  {
    r20::Prefs p(dir, [&](const std::string&) { ++warnings; });
    (void)p.get_int("Secore");
    (void)p.get_int(key);
    p.set_int(key, 7);
    p.set_int("Secore", 12345);
  }
  r20::Prefs again(dir, [](const std::string& w) {
    std::fprintf(stderr, "unexpected warning on reload: %s\n", w.c_str());
    std::abort();
  });
  if (again.get_int("Secore") != 12345) std::abort();
  if (key != "Secore" && again.has_key(key) != json_accepts(key)) std::abort();
  if (key != "Secore" && again.has_key(key) && again.get_int(key) != 7) std::abort();
  return 0;
}
