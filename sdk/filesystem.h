// A plovet's remote file system: stat, directory listing, whole-file read and write over the
// service's file endpoints, relative to a working directory inside the plovet.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/timefmt.h"

namespace plovet::plovets {

class Client;

/// Permission bits low, file-type bits high; this library sets only kModeDir, and kModeSymlink
/// for a listing entry the service calls a symbolic link.
using FileMode = std::uint32_t;
inline constexpr FileMode kModeDir = 1U << 31;
inline constexpr FileMode kModeSymlink = 1U << 27;
inline constexpr FileMode kModeDevice = 1U << 26;
inline constexpr FileMode kModeNamedPipe = 1U << 25;
inline constexpr FileMode kModeSocket = 1U << 24;
inline constexpr FileMode kModeCharDevice = 1U << 21;
inline constexpr FileMode kModeIrregular = 1U << 19;
inline constexpr FileMode kModeType = kModeDir | kModeSymlink | kModeDevice | kModeNamedPipe |
                                      kModeSocket | kModeCharDevice | kModeIrregular;
inline constexpr FileMode kModePerm = 0777;

/// A failed file operation: "<op> <path>: <cause>". The cause stays reachable, so
/// base::Is(err, base::kNotExist) tells a missing file.
class PathError final : public base::ErrorNode {
 public:
  PathError(std::string op, std::string path, base::Error cause)
      : Op(std::move(op)), Path(std::move(path)), Err(std::move(cause)) {}
  [[nodiscard]] std::string Message() const override {
    return Op + " " + Path + ": " + Err.Message();
  }
  [[nodiscard]] std::span<const base::Error> Causes() const override { return {&Err, 1}; }

  std::string Op{};
  std::string Path{};
  base::Error Err{};
};

/// Describes one remote path.
class PlovetFileInfo {
 public:
  PlovetFileInfo() = default;
  PlovetFileInfo(std::string name, std::int64_t size, FileMode mode, base::Time mod_time,
                 bool is_dir)
      : name_(std::move(name)), size_(size), mode_(mode), mod_time_(mod_time), is_dir_(is_dir) {}
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] std::int64_t Size() const { return size_; }
  [[nodiscard]] FileMode Mode() const { return mode_; }
  [[nodiscard]] const base::Time& ModTime() const { return mod_time_; }
  [[nodiscard]] bool IsDir() const { return is_dir_; }

 private:
  std::string name_{};
  std::int64_t size_ = 0;
  FileMode mode_ = 0;
  base::Time mod_time_{};
  bool is_dir_ = false;
};

/// One entry of a directory listing.
class PlovetDirEntry {
 public:
  PlovetDirEntry() = default;
  PlovetDirEntry(std::string name, bool is_dir, FileMode mode, PlovetFileInfo info)
      : name_(std::move(name)), is_dir_(is_dir), mode_(mode), info_(std::move(info)) {}
  [[nodiscard]] const PlovetFileInfo& Info() const { return info_; }
  [[nodiscard]] bool IsDir() const { return is_dir_; }
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] FileMode Type() const { return mode_ & kModeType; }

 private:
  std::string name_{};
  bool is_dir_ = false;
  FileMode mode_ = 0;
  PlovetFileInfo info_{};
};

/// An open remote file; no operation opens one yet.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&&) = delete;
  File& operator=(File&&) = delete;
  virtual ~File() = default;
  virtual base::Result<PlovetFileInfo> Stat() = 0;
  virtual base::Error Close() = 0;
};

/// A file system. Every failure is a PathError.
class FS {
 public:
  FS() = default;
  FS(const FS&) = default;
  FS& operator=(const FS&) = default;
  FS(FS&&) = default;
  FS& operator=(FS&&) = default;
  virtual ~FS() = default;

  virtual base::Error Chmod(std::string_view name, FileMode mode) = 0;
  virtual base::Error ChmodContext(const base::Context& ctx, std::string_view name,
                                   FileMode mode) = 0;
  virtual base::Error Copy(std::string_view src, std::string_view dst) = 0;
  virtual base::Error CopyContext(const base::Context& ctx, std::string_view src,
                                  std::string_view dst) = 0;
  virtual base::Error Mkdir(std::string_view name, FileMode mode) = 0;
  virtual base::Error MkdirAll(std::string_view name, FileMode mode) = 0;
  virtual base::Result<std::unique_ptr<File>> Open(std::string_view name) = 0;
  virtual base::Result<std::vector<PlovetDirEntry>> ReadDir(std::string_view name) = 0;
  virtual base::Result<std::string> ReadFile(std::string_view name) = 0;
  virtual base::Error Remove(std::string_view name) = 0;
  virtual base::Error RemoveAll(std::string_view name) = 0;
  virtual base::Error RemoveAllContext(const base::Context& ctx, std::string_view name) = 0;
  virtual base::Error RemoveContext(const base::Context& ctx, std::string_view name) = 0;
  virtual base::Error Rename(std::string_view old_name, std::string_view new_name) = 0;
  virtual base::Result<PlovetFileInfo> Stat(std::string_view name) = 0;
  virtual base::Error WriteFile(std::string_view name, std::string_view data, FileMode mode) = 0;
  virtual base::Error WriteFileContext(const base::Context& ctx, std::string_view name,
                                       std::string_view data, FileMode mode) = 0;
};

/// A read whose body was cut short: the failure exactly as it came (same text, found by
/// base::Is and base::As through it), with the bytes that arrived before it.
class PartialReadError final : public base::ErrorNode {
 public:
  PartialReadError(base::Error cause, std::string data)
      : bytes(std::move(data)), cause_(std::move(cause)) {}
  [[nodiscard]] std::string Message() const override { return cause_.Message(); }
  [[nodiscard]] std::span<const base::Error> Causes() const override { return {&cause_, 1}; }
  [[nodiscard]] bool Timeout() const override { return base::IsTimeout(cause_); }
  [[nodiscard]] bool Temporary() const override { return base::IsTemporary(cause_); }
  std::string bytes{};

 private:
  base::Error cause_;
};

/// Where a streamed read puts a file's bytes.
class FileSink {
 public:
  FileSink() = default;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  FileSink(FileSink&&) = delete;
  FileSink& operator=(FileSink&&) = delete;
  virtual ~FileSink() = default;
  /// Called once, when the service answered with the file, before its first byte (so nothing
  /// need be created for a file that cannot be read).
  virtual base::Error Begin() = 0;
  /// Each piece in order. A failure ends the read with that error as it is.
  virtual base::Error Write(std::span<const char> piece) = 0;
};

/// The file system of one plovet, through its client: one request per call with the client's
/// token, time-out and transport. Paths are sent with the working directory, against which the
/// service resolves relative and empty paths. Holds no mutable state; thread-safe.
///
/// Stat, ReadDir, ReadFile(Context) and WriteFile(Context) are served; the other operations
/// have no service endpoint and fail with a PathError whose cause is "operation not supported".
class PlovetFS final : public FS {
 public:
  PlovetFS(std::shared_ptr<plovets::Client> client, std::string plovet_name,
           std::string working_dir)
      : client_(std::move(client)),
        plovet_name_(std::move(plovet_name)),
        working_dir_(std::move(working_dir)) {}

  [[nodiscard]] const std::string& WorkingDir() const { return working_dir_; }

  /// GET .../fs/list: a file's listing holds the file itself; a directory's holds its entries
  /// (paths below the listed one, or none), and the directory is then described from its
  /// parent's listing (a second request; the root, or a parent that cannot be listed, gives a
  /// directory with mode 0755 and no time). 404, or an empty listing that names no path: the
  /// not-exist cause.
  base::Result<PlovetFileInfo> StatContext(const base::Context& ctx, std::string_view name);
  /// GET .../fs/list: the entries in the service's order.
  base::Result<std::vector<PlovetDirEntry>> ReadDirContext(const base::Context& ctx,
                                                           std::string_view name);
  /// GET .../fs/read: the whole file (200 or 206). A body cut short gives the transport's error
  /// as it is, not wrapped, in a PartialReadError holding the bytes that arrived.
  base::Result<std::string> ReadFileContext(const base::Context& ctx, std::string_view name);
  /// GET .../fs/read, the body handed to `sink` in pieces as it arrives, so a file of any size
  /// takes a few hundred KiB at most; gives the byte count. Errors as ReadFileContext's; a body
  /// cut short gives the transport's error as it is, after the bytes that came were handed on.
  /// Bounded by `ctx` alone: a time-out on the whole call would bound the size of a file.
  base::Result<std::uint64_t> ReadFileToContext(const base::Context& ctx, std::string_view name,
                                                FileSink& sink);
  /// PUT .../fs/write like WriteFileContext with the bytes of `fd` from its current offset to
  /// its end, read and sent a piece at a time: a regular file's with its size as the
  /// Content-Length, anything else (a pipe) as it comes, chunked. Gives the byte count. The
  /// descriptor stays the caller's. Bounded by `ctx` alone, as ReadFileToContext.
  base::Result<std::uint64_t> WriteFileFromContext(const base::Context& ctx, std::string_view name,
                                                   int fd, FileMode mode);

  base::Result<PlovetFileInfo> Stat(std::string_view name) override;
  base::Result<std::vector<PlovetDirEntry>> ReadDir(std::string_view name) override;
  base::Result<std::string> ReadFile(std::string_view name) override;
  /// PUT .../fs/write with the mode as four octal digits; missing parents are created.
  base::Error WriteFileContext(const base::Context& ctx, std::string_view name,
                               std::string_view data, FileMode mode) override;
  base::Error WriteFile(std::string_view name, std::string_view data, FileMode mode) override;

  base::Error Chmod(std::string_view name, FileMode mode) override;
  base::Error ChmodContext(const base::Context& ctx, std::string_view name, FileMode mode) override;
  base::Error Copy(std::string_view src, std::string_view dst) override;
  base::Error CopyContext(const base::Context& ctx, std::string_view src,
                          std::string_view dst) override;
  base::Error Mkdir(std::string_view name, FileMode mode) override;
  base::Error MkdirAll(std::string_view name, FileMode mode) override;
  base::Result<std::unique_ptr<File>> Open(std::string_view name) override;
  base::Error Remove(std::string_view name) override;
  base::Error RemoveAll(std::string_view name) override;
  base::Error RemoveAllContext(const base::Context& ctx, std::string_view name) override;
  base::Error RemoveContext(const base::Context& ctx, std::string_view name) override;
  base::Error Rename(std::string_view old_name, std::string_view new_name) override;

 private:
  std::shared_ptr<plovets::Client> client_;
  std::string plovet_name_;
  std::string working_dir_;
};

/// The mode of a listing entry: `text` read as octal (32 bits at most), with the directory bit
/// added for a directory; when it does not parse, 0755 plus the directory bit, or 0644.
FileMode ParseMode(std::string_view text, bool is_dir);

}  // namespace plovet::plovets
