#include "engine/prefs/prefs.h"

#include "engine/prefs/saved_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

namespace r20 {

namespace fs = std::filesystem;

namespace {

// Larger than any store the game can produce; a bigger prefs.json is garbage, not read whole.
constexpr std::uintmax_t kMaxFileBytes = 1u << 20;

using IntMap = std::map<std::string, std::int32_t, std::less<>>;

// A key as quoted in a warning, cut short when a garbage file holds a huge one.
std::string shown_key(const std::string& key) {
  return "\"" + (key.size() <= 64 ? key : key.substr(0, 64) + "...") + "\"";
}

// Reads {"version":1,"ints":{"key":int32,...}} as a stream of parse events (no document tree is
// built) and fills `ints`. Anything else (another shape, another kind of value, a number outside
// 32 bits, a syntax error, trailing bytes) stops the parse with a reason.
class StoreReader {
 public:
  using json = nlohmann::json;
  explicit StoreReader(IntMap& ints) : ints_(ints) {}
  std::string reason;

  bool null() { return fail("null"); }
  bool boolean(bool) { return fail("true or false"); }
  bool number_float(json::number_float_t, const std::string&) { return fail("a number that is not an integer"); }
  bool string(std::string&) { return fail("text"); }
  bool binary(json::binary_t&) { return fail("binary data"); }
  bool start_array(std::size_t) { return fail("a list"); }
  bool end_array() { return fail("a list"); }
  bool number_unsigned(json::number_unsigned_t v) {
    return v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
               ? fail("a number outside 32 bits")
               : integer(static_cast<std::int32_t>(v));
  }
  bool number_integer(json::number_integer_t v) {
    return v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()
               ? fail("a number outside 32 bits")
               : integer(static_cast<std::int32_t>(v));
  }
  bool start_object(std::size_t) {
    if (at_ == At::kTop) return at_ = At::kRoot, true;
    if (at_ == At::kIntsValue) return at_ = At::kInts, true;
    return fail("an object");
  }
  bool key(std::string& k) {
    if (at_ == At::kInts) return key_ = k, at_ = At::kIntsEntry, true;
    if (at_ != At::kRoot) return fail("a key");
    if (k == "version" && !seen_version_) return seen_version_ = true, at_ = At::kVersion, true;
    if (k == "ints" && !seen_ints_) return seen_ints_ = true, at_ = At::kIntsValue, true;
    return reason = "unexpected top-level entry " + shown_key(k), false;
  }
  bool end_object() {
    if (at_ == At::kInts) return at_ = At::kRoot, true;
    if (at_ != At::kRoot) return fail("the end of an object");
    if (!seen_version_) return reason = "no \"version\"", false;
    if (!seen_ints_) return reason = "no \"ints\"", false;
    return at_ = At::kDone, true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    if (reason.empty()) reason = e.what();
    return false;
  }

 private:
  enum class At { kTop, kRoot, kVersion, kIntsValue, kInts, kIntsEntry, kDone };
  bool integer(std::int32_t v) {
    if (at_ == At::kVersion) {
      if (v != Prefs::kVersion) return reason = "\"version\" is " + std::to_string(v) + ", not 1", false;
      return at_ = At::kRoot, true;
    }
    if (at_ != At::kIntsEntry) return fail("a number");
    ints_[key_] = v;
    return at_ = At::kInts, true;
  }
  bool fail(const char* what) {
    switch (at_) {
      case At::kTop: reason = std::string(what) + " at the top level, not an object"; break;
      case At::kVersion: reason = std::string(what) + " as \"version\""; break;
      case At::kIntsValue: reason = std::string(what) + " as \"ints\", not an object"; break;
      case At::kIntsEntry: reason = std::string(what) + " as the value of " + shown_key(key_); break;
      default: reason = std::string("unexpected ") + what; break;
    }
    return false;
  }

  IntMap& ints_;
  At at_ = At::kTop;
  bool seen_version_ = false;
  bool seen_ints_ = false;
  std::string key_;
};

// Returns an empty string when `text` is a good store (and fills `ints`), else the reason.
std::string parse_store(const std::string& text, IntMap& ints) {
  if (text.size() > kMaxFileBytes) return "larger than " + std::to_string(kMaxFileBytes) + " bytes";
  if (text.empty()) return "the file is empty";
  StoreReader reader(ints);
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, /*strict=*/true);
  } catch (const std::exception& e) {
    reader.reason = e.what();
  }
  if (ok && reader.reason.empty()) return {};
  return reader.reason.empty() ? std::string("not a prefs store") : reader.reason;
}

// True when the key is valid UTF-8 (RFC 3629: no overlong forms, no surrogates, at most U+10FFFF),
// which is what the JSON writer accepts and the reader gives back unchanged.
bool storable_key(std::string_view key) {
  std::size_t i = 0;
  while (i < key.size()) {
    const auto b = static_cast<unsigned char>(key[i]);
    std::size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b < 0x80) {
      len = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
      len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (key.size() - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(key[i + k]);
      if (c < (k == 1 ? lo : 0x80) || c > (k == 1 ? hi : 0xBF)) return false;
    }
    i += len;
  }
  return true;
}

}  // namespace

Prefs::Prefs(fs::path dir, Warn warn) : dir_(std::move(dir)), file_(dir_ / kFileName), warn_(std::move(warn)) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  if (ec) {
    this->warn("prefs: cannot create folder " + dir_.string() + ": " + ec.message() +
               "; starting from defaults");
    return;
  }
  if (!lock_folder()) {
    // Another launch owns the folder: its temporary files are live and its saves must not be
    // interleaved with ours. Read what it has saved so far and play on without saving.
    folder_in_use_ = true;
    no_save_ = "the data folder " + dir_.string() + " is in use by another running launch of the game";
    this->warn("prefs: " + no_save_ + "; playing on without saving");
    load();
    return;
  }
  remove_stale_temps();
  load();
}

Prefs::~Prefs() {
  if (lock_fd_ >= 0) ::close(lock_fd_);  // closing the last descriptor releases the lock
}

bool Prefs::lock_folder() {
  const fs::path lock = dir_ / kLockName;
  lock_fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (lock_fd_ < 0) return true;  // a folder we cannot write to: saving fails anyway, with its own warning
  while (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const bool held = errno == EWOULDBLOCK;
    ::close(lock_fd_);
    lock_fd_ = -1;
    return !held;  // a file system without locks: go on unlocked, as before locks existed
  }
  return true;
}

void Prefs::warn(const std::string& message) const {
  if (warn_) {
    warn_(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

void Prefs::remove_stale_temps() {
  // A write killed between creating its temporary file and the rename leaves that file behind;
  // with the folder locked, any such file at start-up is stale.
  remove_saved_temps(dir_, kTempPrefix);
}

void Prefs::load() {
  std::string text, error;
  switch (read_saved_file(file_, text, error, kMaxFileBytes)) {
    case SavedRead::kAbsent:
      return;
    case SavedRead::kUnreadable:
      // Not damaged, only unreadable: the player's progress may all be in it, so it stays as it
      // is and nothing is saved over it in this launch.
      if (no_save_.empty()) no_save_ = file_.string() + " could not be read (" + error + ")";
      warn("prefs: cannot read " + file_.string() + ": " + error +
           "; playing from defaults and leaving the file as it is (nothing is saved this launch)");
      return;
    case SavedRead::kRead:
      break;
  }
  IntMap loaded;
  std::string reason = parse_store(text, loaded);
  if (reason.empty()) {
    ints_ = std::move(loaded);
    note_on_disk(std::move(text));
    return;
  }
  set_aside(reason);
}

void Prefs::set_aside(const std::string& reason) {
  if (!no_save_.empty()) {  // not our folder to tidy: the launch that owns it deals with it
    warn("prefs: " + file_.string() + " is damaged (" + reason + "); left as it is, starting from defaults");
    return;
  }
  const fs::path target = move_saved_aside(file_, std::string(kDamagedPrefix) + saved_file_stamp());
  if (!target.empty()) {
    warn("prefs: " + file_.string() + " is damaged (" + reason + "); moved it aside to " + target.string() +
         " and starting from defaults");
    return;
  }
  warn("prefs: " + file_.string() + " is damaged (" + reason +
       ") and could not be moved aside; starting from defaults, the next save replaces it");
}

void Prefs::set_int(std::string_view key, std::int32_t value) {
  auto it = ints_.find(key);
  const bool added = it == ints_.end();
  const std::int32_t old = added ? 0 : it->second;
  if (added) {
    it = ints_.emplace(std::string(key), value).first;
  } else {
    it->second = value;
  }
  if (!save()) {
    // Refused (not merely failed): the store would no longer load. Undo, so later saves work.
    if (added) ints_.erase(it);
    else it->second = old;
  }
}

std::int32_t Prefs::get_int(std::string_view key) const {
  auto it = ints_.find(key);
  return it == ints_.end() ? 0 : it->second;
}

bool Prefs::has_key(std::string_view key) const { return ints_.find(key) != ints_.end(); }

bool Prefs::save() {
  if (!no_save_.empty()) {
    if (!warned_no_save_) warn("prefs: not saving (" + no_save_ + "); this launch's changes are kept for this run only");
    warned_no_save_ = true;
    return true;
  }
  nlohmann::ordered_json doc;
  doc["version"] = kVersion;
  doc["ints"] = nlohmann::ordered_json::object();
  for (const auto& [key, value] : ints_) {
    if (storable_key(key)) {
      doc["ints"][key] = value;
    } else {
      warn("prefs: key is not valid UTF-8 text, kept for this run only (not saved)");
    }
  }
  const std::string bytes = doc.dump(2) + "\n";
  if (bytes.size() > kMaxFileBytes) {
    warn("prefs: refused a save of " + std::to_string(bytes.size()) + " bytes, past the " +
         std::to_string(kMaxFileBytes) + " a store may hold (a key far too long?); " + file_.string() +
         " is kept as it was");
    return false;
  }

  if (file_holds(bytes)) return true;
  const SavedWrite w = write_saved_file(file_, bytes, kTempPrefix);
  if (!w.written) {
    on_disk_ = {};
    warn("prefs: cannot save " + file_.string() + " (" + w.problem + "); the value is kept for this run");
    return true;
  }
  if (!w.problem.empty()) {
    // The rename may not have reached the disk: the next save writes again.
    on_disk_ = {};
    warn("prefs: saved " + file_.string() + " but " + w.problem);
    return true;
  }
  note_on_disk(bytes);
  return true;
}

void Prefs::note_on_disk(std::string bytes) {
  on_disk_.bytes = std::move(bytes);
  on_disk_.known = true;
}

bool Prefs::file_holds(const std::string& bytes) const {
  if (!on_disk_.known || on_disk_.bytes != bytes) return false;
  // Read back, so that a file changed or removed behind the store's back is written again.
  std::string text, error;
  return read_saved_file(file_, text, error, bytes.size()) == SavedRead::kRead && text == bytes;
}

fs::path Prefs::default_dir(std::string_view app, const char* env_var) {
  auto env = [](const char* name) -> std::string {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
  };
  if (std::string d = env(env_var); !d.empty()) return d;
  if (std::string x = env("XDG_DATA_HOME"); !x.empty() && fs::path(x).is_absolute()) return fs::path(x) / app;
  std::string home = env("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  }
  if (home.empty()) home = ".";
  return fs::path(home) / ".local" / "share" / app;
}

std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
  std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace r20
