// The file store of the keyring.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "client/keyring/keyring.h"
#include "lib/base/atomicfile.h"
#include "lib/base/log.h"

namespace plovet::keyring {
namespace {

// Lexical cleaning: empty and "." elements dropped, ".." removes the element before it (and
// stays at the root of an absolute path).
std::string CleanPath(std::string_view path) {
  bool rooted = !path.empty() && path.front() == '/';
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view elem = path.substr(i, j - i);
    if (elem.empty() || elem == ".") {
    } else if (elem == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(elem);
      }
    } else {
      parts.push_back(elem);
    }
    i = j + 1;
  }
  std::string out = rooted ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) out += '/';
    out += parts[k];
  }
  return out.empty() ? "." : out;
}

std::string Sanitize(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c == ':') c = '-';
  }
  return out;
}

}  // namespace

base::Result<FileKeyring> FileKeyring::New(std::string dir, const HomeDirFunc& home) {
  if (dir.starts_with("~/")) {
    auto h = home ? home() : base::Result<std::string>(base::New("$HOME is not defined"));
    if (!h.ok()) return base::Wrap(h.error(), "failed to get home directory");
    dir = *h + "/" + dir.substr(2);
  }
  if (base::Error err = base::MkdirAll(dir, 0700)) {
    return base::Wrap(err, "failed to create keyring directory");
  }
  return FileKeyring(std::move(dir));
}

namespace {
// Whether `path` lies strictly below `root` (both cleaned).
bool Below(const std::string& path, const std::string& root) {
  std::string prefix = root == "/" ? root : root + "/";
  return path.starts_with(prefix) && path.size() > prefix.size();
}
}  // namespace

base::Result<std::string> FileKeyring::EntryPath(std::string_view service,
                                                 std::string_view key) const {
  std::string root = CleanPath(dir_);
  std::string svc = Sanitize(service);
  std::string k = Sanitize(key);
  std::string service_dir = svc.empty() ? root : CleanPath(root + "/" + svc);
  std::string path = k.empty() ? service_dir : CleanPath(service_dir + "/" + k);
  // An entry stays inside its own service's directory, so that no name can reach the entries
  // of another service (or anything outside the store).
  bool nul = svc.find('\0') != std::string::npos || k.find('\0') != std::string::npos;
  if (nul || !Below(service_dir, root) || !Below(path, service_dir)) {
    return base::Errorf("keyring entry path \"{}\" is outside the keyring directory", path);
  }
  return path;
}

base::Error FileKeyring::Set(std::string_view service, std::string_view key,
                             std::string_view secret) const {
  auto path = EntryPath(service, key);
  if (!path.ok()) return path.error();
  if (base::Error err = base::MkdirAll(base::DirName(*path), 0700)) {
    return base::Wrap(err, "failed to create service directory");
  }
  // Replaced atomically so that a reader in another process never sees a partial secret.
  if (base::Error err = base::AtomicWriteFile(*path, secret, 0600)) {
    return base::Wrap(err, "failed to write keyring entry");
  }
  return {};
}

base::Result<std::string> FileKeyring::Get(std::string_view service, std::string_view key) const {
  auto path = EntryPath(service, key);
  if (!path.ok()) return path.error();
  auto data = base::ReadFile(*path);
  if (!data.ok()) {
    if (base::IsNotExist(data.error())) return kNotFound;
    return base::Wrap(data.error(), "failed to read keyring entry");
  }
  return data;
}

base::Error FileKeyring::Delete(std::string_view service, std::string_view key) const {
  auto path = EntryPath(service, key);
  if (!path.ok()) return path.error();
  if (::unlink(path->c_str()) != 0) {
    if (errno == ENOENT) return kNotFound;
    return base::Wrap(base::Wrap(base::FromErrno(errno), "remove " + *path),
                      "failed to delete keyring entry");
  }
  return {};
}

void MigrateKeyringDir(const std::string& old_dir, const std::string& new_dir) {
  struct stat st {};
  if (::stat(old_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  std::error_code ec;
  if (std::filesystem::is_directory(new_dir, ec) && !std::filesystem::is_empty(new_dir, ec)) {
    return;
  }
  base::LogDebug("Migrating keyring from old location", {{"from", old_dir}, {"to", new_dir}});
  if (base::Error err = base::MkdirAll(base::DirName(new_dir), 0700)) {
    base::LogDebug("Failed to create parent directory for keyring migration",
                   {{"error", err.Message()}});
    return;
  }
  if (::rename(old_dir.c_str(), new_dir.c_str()) != 0) {
    base::LogDebug("Failed to migrate keyring directory", {{"error", base::ErrnoText(errno)}});
    return;
  }
  base::LogDebug("Successfully migrated keyring to new location");
}

}  // namespace plovet::keyring
