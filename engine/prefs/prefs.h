// The preferences store: 32-bit integers by case-sensitive text key, kept in <dir>/prefs.json.
//
// The in-memory map is the truth for reads; the file is read once, at construction. Every write
// rewrites the whole file at once and atomically (engine/prefs/saved_file.h): a uniquely named
// temporary file in the same folder is written, flushed and synced, then renamed over prefs.json,
// and the folder is synced. A kill at any moment leaves either the old or the new file, never a mix. A damaged file
// (unparsable, truncated, a value of the wrong kind or outside 32 bits, an unknown shape) is
// renamed aside as prefs.json.damaged-YYYYMMDD-HHMMSS[-N] with a warning, and the store starts
// empty. Nothing here throws for a bad file or a failed write; failures go to the warn callback
// (stderr when none is given) and the in-memory value is kept.
//
// A file that exists but cannot be read (permission denied, a FIFO, a folder, a read error) is not
// damaged: it is left exactly as it is, the store starts empty and saves nothing for the rest of
// the launch. The store holds an advisory lock (flock on prefs.lock) on its folder for as long as
// it lives; a second store on a folder that is locked reads the saves but never writes, and
// leaves the other one's temporary files alone. A save that would make a file larger than the
// loader accepts is refused and the change undone.
//
// A save whose bytes equal what prefs.json holds (what this store read or last wrote, and what a
// read of the file gives back now) writes nothing: setting a key to the value it has costs no
// disk sync.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace r20 {

class Prefs {
 public:
  using Warn = std::function<void(const std::string&)>;

  // Loads <dir>/prefs.json, creating dir if needed. A damaged, truncated or garbage file is renamed
  // aside to a name that says so (prefs.json.damaged-YYYYMMDD-HHMMSS[-N]), a warning naming both
  // files is passed to `warn`, and the store starts empty (every key reads 0). Never throws for a
  // bad file. Temporary files left by an interrupted write are removed.
  explicit Prefs(std::filesystem::path dir, Warn warn = {});
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  std::int32_t get_int(std::string_view key) const;       // 0 when absent; no heap allocation
  void set_int(std::string_view key, std::int32_t value);  // on disk at once, atomically
  bool has_key(std::string_view key) const;
  const std::filesystem::path& file() const { return file_; }
  const std::filesystem::path& dir() const { return dir_; }
  // Why this launch does not save (the folder is in use, the file could not be read), or empty.
  const std::string& not_saving() const { return no_save_; }
  // True when another running launch holds the data folder: nothing else in it is written either.
  bool folder_in_use() const { return folder_in_use_; }

  // Folder for saves of the program `app`: $<env_var> if set and non-empty, else
  // $XDG_DATA_HOME/<app> (when set to an absolute path), else $HOME/.local/share/<app>.
  static std::filesystem::path default_dir(std::string_view app, const char* env_var);

  static constexpr int kVersion = 1;
  static constexpr const char* kFileName = "prefs.json";
  static constexpr const char* kTempPrefix = "prefs.json.tmp-";
  static constexpr const char* kDamagedPrefix = "prefs.json.damaged-";
  static constexpr const char* kLockName = "prefs.lock";

 private:
  void load();
  void set_aside(const std::string& reason);
  void remove_stale_temps();
  bool lock_folder();  // false when another store holds the folder
  bool save();         // false when the save was refused (too large); write failures only warn
  void warn(const std::string& message) const;
  // Remembers `bytes` as what prefs.json holds now.
  void note_on_disk(std::string bytes);
  bool file_holds(const std::string& bytes) const;

  std::filesystem::path dir_;
  std::filesystem::path file_;
  Warn warn_;
  int lock_fd_ = -1;
  std::string no_save_;
  bool folder_in_use_ = false;
  bool warned_no_save_ = false;
  std::map<std::string, std::int32_t, std::less<>> ints_;
  struct OnDisk {
    std::string bytes;
    bool known = false;
  };
  OnDisk on_disk_;  // what this store read from prefs.json or last wrote to it
};

// Saved counters never overflow: saturate at the 32-bit limits.
std::int32_t saturating_add(std::int32_t a, std::int32_t b);

}  // namespace r20
