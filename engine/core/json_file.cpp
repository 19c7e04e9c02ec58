// g++ 12 reports a false -Warray-bounds inside the JSON library's own tree building (its
// parent-pointer bookkeeping, on with JSON_DIAGNOSTICS) when it is inlined here; the library code
// is not ours to change, so the warning is off for this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif
#include "engine/core/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <system_error>
#include <vector>

namespace r20 {

namespace {

using nlohmann::json;

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// Builds the document while following its nesting as a stack of open lists and objects, so that
// a refusal can say where it happened ("/objects/0/children/0/...").
class Checker {
 public:
  // dom_ writes straight into `out`, so that document must outlive the checker and may be half
  // built after a refusal.
  explicit Checker(json& out) : dom_(out, /*allow_exceptions=*/false) {}
  std::string path_reached, expected;

  bool null() { return value() && dom_.null(); }
  bool boolean(bool v) { return value() && dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) { return value() && dom_.number_float(v, s); }
  bool string(std::string& v) { return value() && dom_.string(v); }
  bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
  bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
  bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
  // Each key replaces the one before it, so the frame names the member whose value is being read.
  bool key(std::string& k) {
    if (!stack_.empty()) stack_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() { return close() && dom_.end_object(); }
  bool end_array() { return close() && dom_.end_array(); }
  // Only a number out of range keeps its path. For broken syntax the path is cleared and the
  // library's message tells where the text went wrong. Returning false ends the parse.
  bool parse_error(std::size_t, const std::string&, const json::exception& e) {
    path_reached = path();
    // 406: a number too large for a double ("1e309").
    expected = e.id == 406 ? std::string("a number that fits a double (") + e.what() + ")"
                           : std::string("valid JSON (") + e.what() + ")";
    if (e.id != 406) path_reached.clear();
    return false;
  }

 private:
  struct Frame {
    bool is_array;
    std::size_t index;
    std::string key;
  };
  bool open(bool is_array) {
    // Checked before the push and before dom_ sees the new level: with 512 levels open, the next
    // one is refused and the path names where it would have started.
    if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) {
      path_reached = path();
      expected = "lists and objects nested at most " + std::to_string(kMaxJsonDepth) + " deep";
      return false;
    }
    stack_.push_back(Frame{is_array, 0, {}});
    return true;
  }
  // The closed list or object is itself a value of its parent, so the parent's index moves on only
  // after the pop. Inside the first object of a list the path therefore still says 0.
  bool close() {
    if (!stack_.empty()) stack_.pop_back();
    return value();
  }
  // Counts finished elements, which is also the index of the element being read: after two numbers
  // in a list, a failure in the third reports index 2. It returns true so that it can be chained
  // before the dom_ calls.
  bool value() {
    if (!stack_.empty() && stack_.back().is_array) ++stack_.back().index;
    return true;
  }
  // For {"objects":[{"x":1e309}]} the frames hold "objects", 0 and "x", giving "/objects/0/x".
  // With nothing open the path is empty.
  std::string path() const {
    std::string p;
    for (const Frame& f : stack_) p += "/" + (f.is_array ? std::to_string(f.index) : f.key);
    return p;
  }
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> stack_;
};

}  // namespace

bool parse_json_text(const std::string& text, json& out, JsonFileError& error) {
  // Parsing goes into a local document, so `out` keeps its old content when the text is refused.
  json doc;
  Checker check(doc);
  bool ok = false;
  try {
    ok = json::sax_parse(text, &check);
  } catch (const json::exception& e) {
    // An exception thrown while the tree is built leaves `ok` false and is reported like any other
    // refusal.
    check.expected = std::string("valid JSON (") + e.what() + ")";
  }
  if (!ok) {
    error.path = check.path_reached;
    error.expected = check.expected.empty() ? "valid JSON" : check.expected;
    return false;
  }
  out = std::move(doc);
  return true;
}

bool read_json_file(const std::filesystem::path& file, json& out, JsonFileError& error) {
  error = {};
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // errno is saved first, because building the strings below may change it.
    const int err = errno;
    error.missing = err == ENOENT;
    error.expected = err == ENOENT ? "a file that exists" : "a readable file (" + errno_text(err) + ")";
    return false;
  }
  struct stat st {};
  // Asks the open descriptor rather than the path, so the file checked is the one read even if the
  // name is replaced meanwhile. If fstat fails, st is still zeroed and the message is "a regular
  // file".
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error.expected = S_ISDIR(st.st_mode) ? "a file, not a folder" : "a regular file";
    ::close(fd);
    return false;
  }
  // Refused before the reserve below, so an oversized file costs no memory.
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxJsonFileBytes) {
    error.expected = "a file of at most " + std::to_string(kMaxJsonFileBytes) + " bytes";
    ::close(fd);
    return false;
  }
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came, so the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      error.expected = "a readable file (" + errno_text(err) + ")";
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    // The file may grow after fstat, so the limit is checked again on what was really read. The
    // text can pass it by at most one 65536-byte buffer before the refusal.
    if (text.size() > kMaxJsonFileBytes) {
      error.expected = "a file of at most " + std::to_string(kMaxJsonFileBytes) + " bytes";
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return parse_json_text(text, out, error);
}

}  // namespace r20
