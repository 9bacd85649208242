// Verified download of a build and the replacement of the running executable.
#include "client/release/download.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "lib/base/atomicfile.h"
#include "lib/base/log.h"
#include "lib/base/quote.h"
#include "lib/base/text.h"
#include "lib/base/url.h"
#include "lib/net/http_client.h"

namespace plovet::release {
namespace {

base::Error PathError(std::string_view op, const std::string& path, int errno_value) {
  return base::Wrap(base::FromErrno(errno_value), fmt::format("{} {}", op, path));
}

// The temporary file: removed when the owner goes out of scope unless Keep was called.
class TempFile {
 public:
  TempFile() = default;
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  TempFile(TempFile&&) = delete;
  TempFile& operator=(TempFile&&) = delete;
  ~TempFile() {
    CloseFd();
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  base::Error Create(const std::string& dir) {
    std::string pattern = dir + "/" + std::string(kUpgradeTempPattern);
    pattern.replace(pattern.size() - 1, 1, "XXXXXX");
    int fd;
    do {
      fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return PathError("open", pattern, errno);
    fd_ = fd;
    path_ = pattern;
    return {};
  }

  base::Error Write(std::span<const char> data) {
    while (!data.empty()) {
      const ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return PathError("write", path_, errno);
      }
      data = data.subspan(static_cast<std::size_t>(n));
    }
    return {};
  }

  // Flushes the bytes to disk before the descriptor is closed, so that a crash after the rename
  // can never leave a truncated executable behind.
  base::Error SyncAndClose() {
    if (::fsync(fd_) != 0) return PathError("sync", path_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return PathError("close", path_, errno);
    return {};
  }

  [[nodiscard]] const std::string& Path() const { return path_; }
  // The file stays; the caller owns it from now on.
  std::string Keep() {
    std::string out = std::move(path_);
    path_.clear();
    return out;
  }

 private:
  void CloseFd() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_ = -1;
  std::string path_;
};

class Sha256 {
 public:
  Sha256() : ctx_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr); }
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  Sha256(Sha256&&) = delete;
  Sha256& operator=(Sha256&&) = delete;
  ~Sha256() { EVP_MD_CTX_free(ctx_); }
  void Update(std::span<const char> data) { EVP_DigestUpdate(ctx_, data.data(), data.size()); }
  Digest Final() {
    Digest out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx_, out.data(), &len);
    out.resize(len);
    return out;
  }

 private:
  EVP_MD_CTX* ctx_;
};

bool IsLoopbackHost(std::string_view host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

}  // namespace

base::Result<std::string> CurrentExecutable() {
  std::array<char, 4096> buf{};
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n < 0) return PathError("readlink", "/proc/self/exe", errno);
  std::string path(buf.data(), static_cast<std::size_t>(n));
  // A file that was replaced or removed after the program started is named "<path> (deleted)";
  // the path itself is what an upgrade replaces.
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

base::Error CheckStoreURL(std::string_view base_url) {
  auto url = base::ParseUrl(base_url);
  if (url.ok() && url->scheme == "https" && !url->host.empty()) return {};
#if PLOVET_TEST_ENDPOINTS
  if (url.ok() && url->scheme == "http" && IsLoopbackHost(url->Hostname())) return {};
#else
  (void)IsLoopbackHost;
#endif
  return base::Errorf("release store {} is not https", base_url);
}

base::Result<std::string> DownloadToTemp(const base::Context& ctx, const std::string& url,
                                         const std::string& dir, std::int64_t size,
                                         const Digest& digest, const DownloadOptions& options) {
  base::LogDebug("Starting file download", {{"url", url}, {"destination", dir}});
  net::HttpClient client(options.transport);
  net::Request req;
  req.url = url;
  req.stream = true;
  auto resp = client.Do(ctx, std::move(req));
  if (!resp.ok()) {
    base::LogDebug("Download request failed", {{"error", resp.error().Message()}});
    return base::Wrapf(resp.error(), "failed to download {}", url);
  }
  // The body reader closes the transfer when it goes out of scope, on every way out.
  std::unique_ptr<net::BodyReader> body = std::move(resp->stream);
  base::LogDebug("Download response", {{"status", std::to_string(resp->status)}});
  if (resp->status != 200) return base::Errorf("failed to download {}: HTTP {}", url, resp->status);

  TempFile file;
  if (base::Error err = file.Create(dir)) {
    return base::Wrapf(err, "failed to stage download in {}", dir);
  }

  // With a stated size at most one byte more is read: enough to see that the body is too long,
  // never more than the manifest promised to keep on disk.
  const bool limited = size > 0;
  const auto limit = limited ? static_cast<std::uint64_t>(size) + 1 : 0;
  std::uint64_t count = 0;
  Sha256 hash;
  std::array<char, 64 * 1024> buf{};
  for (;;) {
    std::size_t want = buf.size();
    if (limited) {
      if (count >= limit) break;
      want = static_cast<std::size_t>(std::min<std::uint64_t>(want, limit - count));
    }
    auto n = body->Read(ctx, std::span<char>(buf.data(), want));
    if (!n.ok()) {
      if (base::Is(n.error(), base::kEOF)) break;
      base::LogDebug("Failed to write download", {{"error", n.error().Message()}});
      return base::Wrap(n.error(), "failed to write download");
    }
    const std::span<const char> chunk(buf.data(), *n);
    if (base::Error err = file.Write(chunk)) {
      base::LogDebug("Failed to write download", {{"error", err.Message()}});
      return base::Wrap(err, "failed to write download");
    }
    hash.Update(chunk);
    count += *n;
  }
  body->Close();
  base::LogDebug("Download completed", {{"bytes", std::to_string(count)}});

  if (base::Error err = file.SyncAndClose()) return err;
  if (limited && count != static_cast<std::uint64_t>(size)) {
    return base::Errorf("downloaded {} bytes, expected {}", count, size);
  }
  // No program is empty: a store that publishes nothing under a matching digest must not
  // replace the executable with an empty file.
  if (count == 0) return base::New("downloaded build is empty");
  const Digest got = hash.Final();
  if (digest.empty() || got != digest) {
    return base::Errorf("downloaded file digest {} does not match manifest {}", HexString(got),
                        HexString(digest));
  }
  if (::chmod(file.Path().c_str(), 0755) != 0) return PathError("chmod", file.Path(), errno);
  return file.Keep();
}

base::Result<std::string> DownloadVerified(const base::Context& ctx, const std::string& dir,
                                           const release::Platform& build,
                                           const DownloadOptions& options) {
  if (build.providers.empty()) {
    return base::New("no download providers published for this platform");
  }
  if (!base::EqualFold(build.hash, "sha256")) {
    return base::Errorf("unsupported hash algorithm {}", base::Quote(build.hash));
  }
  base::Error last;
  for (const Provider& p : build.providers) {
    auto path = DownloadToTemp(ctx, p.url, dir, build.size, build.digest, options);
    if (path.ok()) return path;
    last = path.error();
    base::LogDebug("Provider failed", {{"url", p.url}, {"error", last.Message()}});
  }
  return base::Wrap(last, "failed to download from any provider");
}

base::Error ReplaceExecutable(const std::string& current, const std::string& new_path) {
  if (::rename(new_path.c_str(), current.c_str()) != 0) {
    return base::Wrap(base::FromErrno(errno), fmt::format("rename {} {}", new_path, current));
  }
  // The rename itself reaches the disk with the directory.
  const std::string dir = base::DirName(current);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)::fsync(fd);
    ::close(fd);
  }
  return {};
}

}  // namespace plovet::release
