// Facts about file descriptors that decide how output is shaped, and writing to them.
#pragma once

#include <string_view>

namespace plovet::base {

/// Writes all of `data` to `fd`, again after an interrupted or short write, and gives up quietly
/// at the first failure: for messages to a terminal or standard error, where a failed write has
/// nowhere better to be reported.
void WriteAllOrGiveUp(int fd, std::string_view data);

/// Whether `fd` is open on a character device (a terminal, /dev/null, ...); false on error.
bool IsCharDevice(int fd);
/// Whether `fd` is a terminal (isatty).
bool IsTerminal(int fd);

}  // namespace plovet::base
