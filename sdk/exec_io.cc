/*
 * Backs the standard streams of a remote command with strings, file descriptors and memory.
 * Callers get the file-local classes only as Reader or Writer pointers from the factory functions.
 * Descriptor input goes through a base::InputSession begun when the reader is made; if that fails,
 * the error is stored and each read gives it.
 */
#include "sdk/exec_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "lib/base/input_reader.h"

namespace plovet::plovets {
namespace {

class StringReaderImpl final : public Reader {
 public:
  explicit StringReaderImpl(std::string data) : data_(std::move(data)) {}
  base::Result<std::size_t> Read(char* buf, std::size_t n) override {
    // Tested before the copy, so an empty string gives kEOF at once. With "abc" and n = 2 the
    // reads give 2, then 1, then kEOF.
    if (pos_ >= data_.size()) return base::Error(base::kEOF);
    const std::size_t k = std::min(n, data_.size() - pos_);
    std::memcpy(buf, data_.data() + pos_, k);
    pos_ += k;
    return k;
  }

 private:
  std::string data_;
  std::size_t pos_ = 0;
};

class FdReaderImpl final : public Reader {
 public:
  explicit FdReaderImpl(base::Result<std::shared_ptr<base::InputSession>> session)
      : session_(std::move(session)) {}
  base::Result<std::size_t> Read(char* buf, std::size_t n) override {
    if (!session_.ok()) return session_.error();
    return (*session_)->Read(buf, n);
  }
  void Stop() override {
    if (session_.ok()) (*session_)->Stop();
  }
  [[nodiscard]] int WaitableFd() const override {
    // Keeps a failed session off the event loop; Read still gives the stored error.
    if (!session_.ok()) return -1;
    const int fd = (*session_)->Fd();
    struct stat st {};
    if (::fstat(fd, &st) != 0) return -1;
    // Regular files and devices such as /dev/null cannot be waited on; they keep a task.
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return fd;
    return S_ISCHR(st.st_mode) && ::isatty(fd) == 1 ? fd : -1;
  }
  base::Result<std::size_t> ReadNow(char* buf, std::size_t n) override {
    if (!session_.ok()) return session_.error();
    return (*session_)->ReadNow(buf, n);
  }

 private:
  base::Result<std::shared_ptr<base::InputSession>> session_;
};

class FdWriterImpl final : public Writer {
 public:
  explicit FdWriterImpl(int fd) : fd_(fd) {}
  base::Error Write(std::string_view data) override {
    while (!data.empty()) {
      const ssize_t r = ::write(fd_, data.data(), data.size());
      if (r < 0) {
        // An interrupted write took no bytes, so the same data is tried again.
        if (errno == EINTR) continue;
        return base::FromErrno(errno);
      }
      // After a short write the loop goes on with the rest: 4 of 10 bytes taken leaves the last 6.
      data.remove_prefix(static_cast<std::size_t>(r));
    }
    return {};
  }

 private:
  int fd_ = -1;
};

}  // namespace

std::string OutputError::Message() const {
  return "write " + stream_ + ": " + cause_.Message();
}

std::shared_ptr<Reader> StringReader(std::string data) {
  return std::make_shared<StringReaderImpl>(std::move(data));
}
std::shared_ptr<Reader> FdReader(int fd) {
  return std::make_shared<FdReaderImpl>(base::InputReader::For(fd).Begin());
}
std::shared_ptr<Writer> FdWriter(int fd) {
  return std::make_shared<FdWriterImpl>(fd);
}

base::Error BufferWriter::Write(std::string_view data) {
  const std::lock_guard lock(mu_);
  data_.append(data);
  return {};
}

std::string BufferWriter::Contents() const {
  const std::lock_guard lock(mu_);
  // Copied under the lock, so later writes do not change the result.
  return data_;
}

}  // namespace plovet::plovets
