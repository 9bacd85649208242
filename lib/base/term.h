// Facts about file descriptors that decide how output is shaped.
#pragma once

namespace plovet::base {

/// Whether `fd` is open on a character device (a terminal, /dev/null, ...); false on error.
bool IsCharDevice(int fd);
/// Whether `fd` is a terminal (isatty).
bool IsTerminal(int fd);

}  // namespace plovet::base
