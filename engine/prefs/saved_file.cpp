/*
 * Reads, replaces and sets aside whole files through POSIX calls, and reports failures in return
 * values and reason strings. Loading goes through read_saved_file; a file the caller rejects can
 * be moved away by move_saved_aside, with saved_file_stamp making the name. Saving goes through
 * write_saved_file, and remove_saved_temps deletes what an interrupted save left, so both need the
 * same prefix. The functions share no state except the folder on disk.
 */
#include "engine/prefs/saved_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace r20 {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

// One write may take only part of the bytes: if 4 of 10 go out, the next round sends the other 6.
// On false, errno still belongs to the failed write, and write_saved_file reports it.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

SavedRead read_saved_file(const fs::path& file, std::string& out, std::string& error, std::uintmax_t max_bytes) {
  // O_NONBLOCK: a FIFO in the file's place must not hold start-up until something writes to it.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // Only ENOENT counts as absent; any other failure means something may be there that must not
    // be saved over.
    if (err == ENOENT) return SavedRead::kAbsent;
    error = errno_text(err);
    return SavedRead::kUnreadable;
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the file tested is the very one read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    ::close(fd);
    return SavedRead::kUnreadable;
  }
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      const int err = errno;
      if (err == EINTR) continue;
      error = errno_text(err);
      ::close(fd);
      return SavedRead::kUnreadable;
    }
    if (n == 0) break;
    // Appends without clearing, so the caller passes an empty string; after a read error it may
    // hold part of the file.
    out.append(buf, static_cast<std::size_t>(n));
    // Tested after the append, so the result can pass the limit by up to one buffer: with a limit
    // of 10000, two full reads stop at 16384, and kRead is still returned.
    if (out.size() > max_bytes) break;
  }
  ::close(fd);
  return SavedRead::kRead;
}

SavedWrite write_saved_file(const fs::path& file, std::string_view bytes, std::string_view temp_prefix) {
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // mkostemp fills in the six X's in place, so tmpl then holds the real name that rename and
  // unlink need.
  std::string tmpl = (dir / temp_prefix).string() + "XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    return {false, "cannot create a temporary file in " + dir.string() + ": " + errno_text(err)};
  }
  const char* step = nullptr;
  int err = 0;
  if (!write_all(fd, bytes)) {
    step = "write";
  } else if (::fsync(fd) != 0) {
    step = "fsync";
  }
  // Saved before close, which may overwrite errno.
  if (step != nullptr) err = errno;
  if (::close(fd) != 0 && step == nullptr) {
    step = "close";
    err = errno;
  }
  // Reached only once the data is synced; renaming earlier could leave the file's name on
  // incomplete bytes after a power cut.
  if (step == nullptr && std::rename(tmpl.c_str(), file.c_str()) != 0) {
    step = "rename";
    err = errno;
  }
  if (step != nullptr) {
    ::unlink(tmpl.c_str());
    return {false, std::string(step) + ": " + errno_text(err)};
  }
  // Make the rename itself durable.
  SavedWrite done{true, {}};
  const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    // EINVAL means the file system cannot sync a folder, which is not reported as trouble.
    if (::fsync(dfd) != 0 && errno != EINVAL) done.problem = "could not sync its folder: " + errno_text(errno);
    ::close(dfd);
  }
  return done;
}

void remove_saved_temps(const fs::path& dir, std::string_view temp_prefix) {
  std::error_code ec;
  fs::directory_iterator it(dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(temp_prefix, 0) != 0) continue;
    std::error_code type_ec, rm_ec;
    // is_regular_file follows links, so links are ruled out first.
    if (it->is_symlink(type_ec) || !it->is_regular_file(type_ec)) continue;
    fs::remove(it->path(), rm_ec);
  }
}

std::string saved_file_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

fs::path move_saved_aside(const fs::path& file, const std::string& name) {
  const fs::path dir = file.parent_path();
  for (int n = 0; n < 1000; ++n) {
    fs::path target = dir / (n == 0 ? name : name + "-" + std::to_string(n));
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (fs::symlink_status(target, ec).type() != fs::file_type::not_found) continue;
    // link + unlink never replaces an existing file, unlike rename; rename where links are not
    // supported (the target was just seen absent).
    if (::link(file.c_str(), target.c_str()) == 0) {
      ::unlink(file.c_str());
    } else if (errno == EEXIST) {
      // Another process took the name after the check above; try the next number.
      continue;
    } else if (std::rename(file.c_str(), target.c_str()) != 0) {
      break;
    }
    return target;
  }
  return {};
}

}  // namespace r20
