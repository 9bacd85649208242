// The working-directory plovet file: ".plovet" (or ".plovet/selected" when ".plovet" is a
// directory) binds a directory and everything below it to one organisation and plovet.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::config {

struct PlovetFile {
  std::string organization{};
  std::string plovet{};
};

/// A plovet file found by ReadPlovetFile and the path it was read from.
struct FoundPlovetFile {
  PlovetFile file{};
  std::string path{};
};

/// The working directory as the user reached it: $PWD when it is absolute and names the same
/// directory as ".", else getcwd(). Keeps the logical path through symbolic links.
base::Result<std::string> WorkingDir();

/// The plovet file of `dir` (symbolic links followed): "<dir>/.plovet" when that exists and is
/// not a directory, "<dir>/.plovet/selected" when ".plovet" is a directory holding "selected",
/// else empty.
std::string FindPlovetFile(const std::string& dir);

/// The nearest plovet file in `dir` (empty: the working directory) or one of its parents; none
/// without error when no directory up to the root has one. The first file found ends the walk:
/// "failed to read plovet file: %w", "failed to parse plovet file: %w". Only a regular file of
/// at most 64 KiB is read: a FIFO, a device or a longer file fails at once with its path named.
base::Result<std::optional<FoundPlovetFile>> ReadPlovetFile(const std::string& dir = {});

/// Writes {"organization", "plovet"} (mode 0644 for a new file; both always, an empty
/// organisation too) to the plovet file of `dir` (empty: the working directory) only; a ".plovet"
/// that is a directory or links to one gets its "selected" written, as reading finds it. A symbolic
/// link at the written file itself is never followed: the write fails instead of landing elsewhere.
base::Error WritePlovetFile(std::string_view organization, std::string_view plovet,
                            const std::string& dir = {});

/// Removes the plovet file of `dir` (empty: the working directory) only; the removal's error,
/// "no such file or directory" included (base::IsNotExist), is returned as it is.
base::Error RemovePlovetFile(const std::string& dir = {});

}  // namespace plovet::config
