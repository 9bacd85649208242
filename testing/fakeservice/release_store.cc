// The stand-in's release store.
#include "testing/fakeservice/release_store.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

#include <openssl/evp.h>

#include "lib/base/atomicfile.h"
#include "lib/base/json.h"

namespace plovet::fakeservice {

namespace {

std::string_view ThisPlatform() {
#if defined(__aarch64__)
  return "linux-aarch64";
#else
  return "linux-x86_64";
#endif
}

std::string Sha256Hex(std::string_view bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned int i = 0; i < len; ++i) {
    out += kDigits[md[i] >> 4];
    out += kDigits[md[i] & 0xf];
  }
  return out;
}

std::string ChannelKey(const std::string& channel) {
  return channel.empty() ? std::string("release") : channel;
}

Response TextAnswer(int status, std::string body) {
  return Response{.status = status,
                  .headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                  .body = std::move(body)};
}

std::string BuildPath(const std::string& version, const std::string& platform) {
  return version + "/plovet-" + platform;
}

base::Result<std::string> ReadWholeFile(const std::string& path) {
  auto text = base::ReadFile(path);
  if (!text.ok()) return base::Errorf("cannot read {}", path);
  return text;
}

}  // namespace

ReleaseStore::ReleaseStore(std::string prefix) : prefix_(std::move(prefix)) {}

void ReleaseStore::SetPointer(const std::string& channel, std::string body) {
  const std::lock_guard lock(mu_);
  pointers_[ChannelKey(channel)] = std::move(body);
}

void ReleaseStore::SetManifest(const std::string& version, std::string text) {
  const std::lock_guard lock(mu_);
  published_.erase(version);
  raw_manifests_[version] = std::move(text);
}

void ReleaseStore::SetFile(const std::string& path, std::string bytes) {
  const std::lock_guard lock(mu_);
  files_[path] = std::move(bytes);
}

void ReleaseStore::Publish(const PublishOptions& options) {
  PublishOptions p = options;
  if (p.name.empty()) p.name = "plovet " + p.version;
  if (p.builds.empty()) {
    p.builds.push_back({.platform = std::string(ThisPlatform()),
                        .bytes = "#!/bin/sh\necho 'plovet version " + p.version + "'\n"});
  }
  const std::lock_guard lock(mu_);
  for (auto& b : p.builds) {
    if (b.platform.empty()) b.platform = ThisPlatform();
    files_[BuildPath(p.version, b.platform)] = b.bytes;
  }
  for (const auto& c : p.channels)
    pointers_[ChannelKey(c)] = p.version + "\n";
  raw_manifests_.erase(p.version);
  published_[p.version] = std::move(p);
}

void ReleaseStore::SetDelay(Millis delay) {
  const std::lock_guard lock(mu_);
  delay_ = delay;
}

base::Error ReleaseStore::LoadFolder(const std::string& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, ec), end;
  if (ec) return base::Errorf("cannot read release folder {}: {}", dir, ec.message());
  for (; it != end; it.increment(ec)) {
    if (ec) return base::Errorf("cannot read release folder {}: {}", dir, ec.message());
    if (!it->is_regular_file()) continue;
    const std::string rel = fs::relative(it->path(), dir).generic_string();
    auto bytes = ReadWholeFile(it->path().string());
    if (!bytes.ok()) return bytes.error();
    if (rel.starts_with("channels/")) {
      SetPointer(rel.substr(9), std::move(*bytes));
    } else {
      SetFile(rel, std::move(*bytes));
    }
  }
  return {};
}

Response ReleaseStore::Answer(const std::string& path, const std::string& origin) const {
  const std::lock_guard lock(mu_);
  Response resp = TextAnswer(404, "404 page not found\n");
  if (path == "/latest" || path.starts_with("/latest/")) {
    const std::string channel = path == "/latest" ? "release" : path.substr(8);
    if (auto it = pointers_.find(channel); it != pointers_.end())
      resp = TextAnswer(200, it->second);
  } else if (path.ends_with("/manifest.json") && path.find('/', 1) == path.size() - 14) {
    const std::string version = path.substr(1, path.size() - 15);
    if (auto raw = raw_manifests_.find(version); raw != raw_manifests_.end()) {
      resp = JSONResponse(200, raw->second);
    } else if (auto pub = published_.find(version); pub != published_.end()) {
      const PublishOptions& p = pub->second;
      base::Json platforms = base::Json::object();
      for (const auto& b : p.builds) {
        const std::string file = BuildPath(p.version, b.platform);
        platforms[b.platform] = {
            {"size", b.bytes.size()},
            {"hash", "sha256"},
            {"digest", Sha256Hex(b.bytes)},
            {"path", file},
            {"providers", base::Json::array({{{"url", origin + prefix_ + "/" + file}}})}};
      }
      const base::Json manifest = {{"name", p.name},
                                   {"version", p.version},
                                   {"commit", p.commit},
                                   {"released_at", p.released_at},
                                   {"platforms", platforms}};
      resp = JSONResponse(200, base::JsonDump(manifest, {.indent = 2}));
    } else if (auto f = files_.find(path.substr(1)); f != files_.end()) {
      resp = JSONResponse(200, f->second);
    }
  } else if (path.size() > 1) {
    if (auto f = files_.find(path.substr(1)); f != files_.end()) {
      resp = Response{.status = 200,
                      .headers = {{"Content-Type", "application/octet-stream"}},
                      .body = f->second};
    }
  }
  resp.delay = delay_;
  return resp;
}

void ReleaseStore::Install(FakeService& service) {
  const auto handler = [this](const Request& req) {
    const std::string path = req.Path();
    const std::string origin = (req.listener == "https" ? "https://" : "http://") +
                               req.Header("Host").value_or("127.0.0.1");
    return Answer(path.size() > prefix_.size() ? path.substr(prefix_.size()) : "/", origin);
  };
  service.Handle("GET", prefix_ + "/**", handler);
  service.Handle("HEAD", prefix_ + "/**", handler);
}

std::string ReleaseStore::BaseURL(const FakeService& service) const {
  return service.BaseURL() + prefix_;
}

const std::string_view kReleaseStoreUsage =
    R"(
Release store, served below /client:
  --releases DIR           serve DIR as the release store below /client: DIR/channels/<name>
                           are channel pointers ("release" is the default channel), other
                           files are served at their paths (<version>/manifest.json, builds)
  --release VERSION[=FILE] publish VERSION for this machine (its build FILE, or a small script)
                           and point the default channel at it
  --release-channel C=V    point release channel C at version V
  --release-delay MS       answer release store requests after MS milliseconds
)";

base::Result<std::shared_ptr<ReleaseStore>> ReleaseStoreFromArgs(int& argc, char** argv) {
  auto store = std::make_shared<ReleaseStore>();
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool ours = arg == "--releases" || arg == "--release" || arg == "--release-channel" ||
                      arg == "--release-delay";
    if (!ours) {
      argv[kept++] = argv[i];
      continue;
    }
    if (i + 1 >= argc || argv[i + 1][0] == '\0') return base::Errorf("{} needs a value", arg);
    const std::string value = argv[++i];
    if (arg == "--releases") {
      if (auto err = store->LoadFolder(value)) return err;
    } else if (arg == "--release") {
      PublishOptions p;
      const auto eq = value.find('=');
      p.version = value.substr(0, eq);
      if (eq != std::string::npos) {
        auto bytes = ReadWholeFile(value.substr(eq + 1));
        if (!bytes.ok()) return bytes.error();
        p.builds.push_back({.bytes = std::move(*bytes)});
      }
      if (p.version.empty()) return base::New("--release needs a version");
      store->Publish(p);
    } else if (arg == "--release-channel") {
      const auto eq = value.find('=');
      if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
        return base::Errorf("--release-channel needs CHANNEL=VERSION, not {}", value);
      }
      store->SetPointer(value.substr(0, eq), value.substr(eq + 1) + "\n");
    } else {
      char* end = nullptr;
      const long ms = std::strtol(value.c_str(), &end, 10);
      if (*end != '\0' || ms < 0) return base::Errorf("invalid --release-delay: {}", value);
      store->SetDelay(Millis{ms});
    }
  }
  argc = kept;
  argv[kept] = nullptr;
  return store;
}

}  // namespace plovet::fakeservice
