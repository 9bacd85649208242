// The tee writer and the in-memory pipe of terminal sessions.
#include "client/terminal/session_io.h"

#include <algorithm>
#include <cstring>

namespace plovet::terminal {

base::Error TeeWriter::Write(std::string_view data) {
  if (base::Error err = first_->Write(data)) return err;
  return second_->Write(data);
}

base::Result<std::size_t> MemPipe::Read(char* buf, std::size_t n) {
  std::unique_lock lock(mu_);
  cv_.wait(lock, [&] { return read_closed_ || write_closed_ || !data_.empty(); });
  if (read_closed_) return base::Error(kErrClosedPipe);
  if (data_.empty()) return base::Error(base::kEOF);
  const std::size_t k = std::min(n, data_.size());
  std::memcpy(buf, data_.data(), k);
  data_.remove_prefix(k);
  taken_ += k;
  cv_.notify_all();
  return k;
}

PipeWrite MemPipe::Write(std::string_view data) {
  const std::lock_guard one_writer(write_mu_);
  std::unique_lock lock(mu_);
  if (read_closed_ || write_closed_) return {.written = 0, .err = kErrClosedPipe};
  if (data.empty()) return {};
  data_ = data;
  taken_ = 0;
  cv_.notify_all();
  cv_.wait(lock, [&] { return data_.empty() || read_closed_; });
  // The bytes must not be read after this write returns: the caller's buffer goes away.
  data_ = {};
  const std::size_t written = taken_;
  if (written < data.size()) return {.written = written, .err = kErrClosedPipe};
  return {.written = written};
}

void MemPipe::CloseRead() {
  {
    const std::lock_guard lock(mu_);
    read_closed_ = true;
  }
  cv_.notify_all();
}

void MemPipe::CloseWrite() {
  {
    const std::lock_guard lock(mu_);
    write_closed_ = true;
  }
  cv_.notify_all();
}

}  // namespace plovet::terminal
