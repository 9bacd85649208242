// Byte sources and sinks for the standard streams of a remote command.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::plovets {

/// A source of bytes. Read fills up to `n` bytes and gives how many (at least one), or an error
/// once no more bytes come: base::kEOF at the normal end. May block; called from one task.
class Reader {
 public:
  Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  Reader(Reader&&) = delete;
  Reader& operator=(Reader&&) = delete;
  virtual ~Reader() = default;
  virtual base::Result<std::size_t> Read(char* buf, std::size_t n) = 0;
  /// Ends a blocked Read and makes later ones give kEOF without reading anything more, for
  /// sources that can (the default does nothing). A session calls it when it ends, so that its
  /// input task takes no bytes meant for whoever reads the source next. Thread-safe.
  virtual void Stop() {}
  /// The descriptor of a pipe, socket or terminal this source reads, which an event loop may
  /// wait on for input and then take it with ReadNow; -1 (the default) for other sources.
  [[nodiscard]] virtual int WaitableFd() const { return -1; }
  /// With a WaitableFd: reads what is there now, without waiting (0 when nothing is yet); the
  /// end and errors as Read. Not called on other sources.
  virtual base::Result<std::size_t> ReadNow(char* buf, std::size_t n) { return Read(buf, n); }
};

/// A sink of bytes; Write takes all of `data` or fails.
class Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  Writer(Writer&&) = delete;
  Writer& operator=(Writer&&) = delete;
  virtual ~Writer() = default;
  virtual base::Error Write(std::string_view data) = 0;
};

/// The remote command's output could not be written for another reason than its reader going
/// away: a full disk, an I/O error. Text "write <stream>: <cause>" ("write stdout: no space left
/// on device"); the cause stays reachable.
class OutputError final : public base::ErrorNode {
 public:
  OutputError(std::string stream, base::Error cause)
      : stream_(std::move(stream)), cause_(std::move(cause)) {}
  [[nodiscard]] std::string Message() const override;
  [[nodiscard]] std::span<const base::Error> Causes() const override { return {&cause_, 1}; }
  /// "stdout" or "stderr".
  [[nodiscard]] const std::string& Stream() const { return stream_; }

 private:
  std::string stream_;
  base::Error cause_;
};

/// Reads the bytes of `data`, then kEOF.
std::shared_ptr<Reader> StringReader(std::string data);
/// Reads from the file descriptor (not owned) through the process-wide reader of that descriptor
/// (base::InputReader): the new reader becomes its current session, stopping the previous one.
/// End of file and Stop give kEOF. Make one for each command: once stopped it reads no more.
std::shared_ptr<Reader> FdReader(int fd);
/// Writes everything to the file descriptor (not owned), retrying short writes.
std::shared_ptr<Writer> FdWriter(int fd);

/// Collects what is written; safe to read from another task while writing goes on.
class BufferWriter final : public Writer {
 public:
  base::Error Write(std::string_view data) override;
  [[nodiscard]] std::string Contents() const;

 private:
  mutable std::mutex mu_;
  std::string data_;
};

}  // namespace plovet::plovets
