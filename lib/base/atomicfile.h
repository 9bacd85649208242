// Whole-file reads and writes with Go-style error texts, directory creation, and atomic
// replacement of a file through a temporary file in the same directory.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::base {

/// Reads the whole file. Errors read like "open <path>: no such file or directory" and keep the
/// errno (IsNotExist finds ENOENT through wrapping).
Result<std::string> ReadFile(const std::string& path);

/// Reads a regular file of at most `limit` bytes, following symbolic links. Anything else is
/// refused without blocking or reading: a FIFO, a device or a directory gives "read <path>: not
/// a regular file", a longer file "read <path>: file is larger than <limit> bytes". For files
/// that come from outside, such as a checked-out repository.
Result<std::string> ReadRegularFile(const std::string& path, std::size_t limit);

/// Creates or truncates `path` and writes `data`; a new file gets `mode` (less the umask), an
/// existing one keeps its mode. Not atomic: use AtomicWriteFile for anything a reader may see.
Error WriteFile(const std::string& path, std::string_view data, mode_t mode);

/// Replaces `path` with `data` so that a reader or a crash sees either the old or the new content,
/// never a mix: the bytes go to an exclusively created "<name>.tmp<random>" in the same
/// directory, which is given exactly `mode`, flushed to disk and renamed onto `path`. On failure
/// the temporary file is removed and the old file is left as it was.
Error AtomicWriteFile(const std::string& path, std::string_view data, mode_t mode);

/// Creates `path` and any missing parents with `mode` (less the umask); existing directories are
/// left alone. Fails when a component exists and is not a directory.
Error MkdirAll(const std::string& path, mode_t mode);

/// The path with its last element removed ("/a/b" -> "/a", "/a" -> "/", "a" -> ".").
std::string DirName(std::string_view path);

/// Whether the error chain holds ENOENT.
bool IsNotExist(const Error& err);

}  // namespace plovet::base
