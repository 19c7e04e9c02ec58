#pragma once
// The player's own files in the data folder (prefs.json, settings.json) are read and written only
// through these, so that every one of them keeps the same promises:
// - reading never blocks (a FIFO in a file's place does not hold start-up) and tells "not there"
//   apart from "there but unreadable", so a file that cannot be read is never taken for absent and
//   saved over;
// - writing replaces the whole file atomically: a uniquely named temporary file beside it is
//   written, flushed and synced, renamed over the file, and the folder is synced. A crash or a kill
//   at any moment leaves the old file or the new one, never a mix; a failed write leaves the old
//   file and no temporary file behind.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace r20 {

enum class SavedRead { kAbsent, kRead, kUnreadable };

// Reads a regular file whole into `out`, stopping once it holds more than `max_bytes` (the caller
// then sees it is too large). kUnreadable (with the reason in `error`) for anything that exists but
// cannot be read: permission denied, a folder, a FIFO or a device, a read error.
SavedRead read_saved_file(const std::filesystem::path& file, std::string& out, std::string& error,
                          std::uintmax_t max_bytes);

struct SavedWrite {
  bool written = false;  // the new bytes are in place under the file's name
  // When not written: the step that failed and why. When written: a lesser trouble (the folder
  // could not be synced, so the rename may not survive a power cut), or empty.
  std::string problem;
};

// Replaces `file` with `bytes` atomically; the temporary file is `temp_prefix` plus six random
// characters, in the file's folder.
SavedWrite write_saved_file(const std::filesystem::path& file, std::string_view bytes, std::string_view temp_prefix);

// Removes the regular files in `dir` whose names start with `temp_prefix`: what writes killed
// between creating their temporary file and the rename left behind. Only for the launch that
// holds the data folder, since another launch's live temporary files look the same.
void remove_saved_temps(const std::filesystem::path& dir, std::string_view temp_prefix);

// The local time to the second as YYYYMMDD-HHMMSS, for names of files set aside.
std::string saved_file_stamp();

// Moves a damaged `file` aside to `name` in its folder, or to `name`-1, `name`-2, ... when that is
// taken: two files set aside within the same second both stay. Never replaces an existing file.
// The path it went to, or empty when it could not be moved.
std::filesystem::path move_saved_aside(const std::filesystem::path& file, const std::string& name);

}  // namespace r20
