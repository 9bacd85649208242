// Channel pointers, manifests and the build choice of the release store.
#include "client/release/release.h"

#include <array>
#include <utility>

#include "client/release/store_text.h"
#include "lib/base/log.h"
#include "lib/base/quote.h"
#include "lib/base/trim.h"
#include "lib/net/http_client.h"

namespace plovet::release {

namespace {

constexpr std::string_view kBuiltInBaseURL = PLOVET_RELEASE_BASE_URL;

struct PlatformKey {
  std::string_view os;
  std::string_view arch;
  std::string_view key;
};

// There is no build for darwin/amd64.
constexpr std::array<PlatformKey, 5> kPlatformNames{{
    {"darwin", "arm64", "macos-aarch64"},
    {"linux", "amd64", "linux-x86_64"},
    {"linux", "arm64", "linux-aarch64"},
    {"windows", "amd64", "windows-x86_64"},
    {"windows", "arm64", "windows-aarch64"},
}};

std::string_view TrimOneSlash(std::string_view base) {
  if (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return base;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

base::Result<Digest> ParseHexDigest(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (HexValue(text[i]) < 0) {
      return base::Errorf("invalid digest: byte {} at offset {} is not a hexadecimal digit",
                          base::Quote(text.substr(i, 1)), i);
    }
  }
  if (text.size() % 2 != 0) return base::New("invalid digest: odd length hex string");
  Digest out(text.size() / 2);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<std::uint8_t>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
  }
  return out;
}

namespace {

// One client for the process: the default transport and no time-out of its own (each fetch
// bounds itself with a deadline). Never destroyed, as a check may still run at exit.
const net::HttpClient& DefaultStoreClient() {
  static const auto* client = new net::HttpClient();
  return *client;
}

struct Fetched {
  int status = 0;
  std::string body{};
};

// One GET bounded by the fetch deadline and by `max_body`. The error is already "failed to fetch
// %s: %w", but for a body cut short, which is given unchanged.
base::Result<Fetched> Get(const base::Context& ctx, const std::string& url,
                          const StoreOptions& options, std::size_t max_body) {
  const base::CancelScope scope(ctx, options.fetch_timeout);
  net::Request req;
  req.url = url;
  req.max_body = max_body;
  auto resp = options.transport ? net::HttpClient(options.transport).Do(scope.ctx(), std::move(req))
                                : DefaultStoreClient().Do(scope.ctx(), std::move(req));
  if (!resp.ok()) return base::Wrapf(resp.error(), "failed to fetch {}", url);
  Fetched out;
  out.status = resp->status;
  if (out.status == 200 && resp->body_error) {
    // Not a store's answer: say whose answer it was.
    if (base::Is(resp->body_error, net::kBodyTooLarge)) {
      return base::Wrapf(resp->body_error, "failed to fetch {}", url);
    }
    return resp->body_error;
  }
  out.body = std::move(resp->body);
  return out;
}

}  // namespace

std::string DefaultBaseURL(const base::Env& env) {
#if PLOVET_TEST_ENDPOINTS
  if (auto v = env.Lookup("PLOVET_RELEASE_URL"); v && !v->empty()) return *v;
#else
  (void)env;
#endif
  return std::string(kBuiltInBaseURL);
}

std::string HexString(const Digest& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (std::uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0xf];
  }
  return out;
}

void ReadJson(base::JsonReader& r, Provider& out) {
  r.Get("url", out.url);
}

void ReadJson(base::JsonReader& r, release::Platform& out) {
  base::Json digest;
  r.Get("size", out.size).Get("hash", out.hash).Get("path", out.path);
  r.Get("providers", out.providers).Get("digest", digest);
  if (digest.is_null()) return;
  if (!digest.is_string()) {
    r.Fail(base::Errorf("invalid digest: {} where a hexadecimal string belongs",
                        base::detail::JsonKind(digest)));
    return;
  }
  auto bytes = ParseHexDigest(digest.get_ref<const std::string&>());
  if (!bytes.ok()) {
    r.Fail(bytes.error());
    return;
  }
  out.digest = std::move(*bytes);
}

void ReadJson(base::JsonReader& r, Release& out) {
  r.Get("name", out.name).Get("version", out.version).Get("commit", out.commit);
  r.Get("released_at", out.released_at).Get("platforms", out.platforms);
}

std::string_view BuildOS() {
#if defined(__APPLE__)
  return "darwin";
#elif defined(__linux__)
  return "linux";
#elif defined(_WIN32)
  return "windows";
#else
  return "unknown";
#endif
}

std::string_view BuildArch() {
#if defined(__x86_64__) || defined(_M_X64)
  return "amd64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "arm64";
#else
  return "unknown";
#endif
}

base::Result<std::string> PlatformName(std::string_view os, std::string_view arch) {
  for (const auto& p : kPlatformNames) {
    if (p.os == os && p.arch == arch) return std::string(p.key);
  }
  return base::Errorf("unsupported platform {}/{}", os, arch);
}

base::Result<release::Platform> Release::Platform(std::string_view os,
                                                  std::string_view arch) const {
  auto key = PlatformName(os, arch);
  if (!key.ok()) return key.error();
  auto it = platforms.find(*key);
  if (it == platforms.end()) {
    return base::Errorf("no build published for {}/{} ({})", os, arch, *key);
  }
  return it->second;
}

bool ValidStoreName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '.' || c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::string ReleaseURL(std::string_view base_url, std::string_view version) {
  return fmt::format("{}/{}/manifest.json", TrimOneSlash(base_url), version);
}

base::Result<std::string> FetchText(const base::Context& ctx, const std::string& url,
                                    const StoreOptions& options) {
  auto resp = Get(ctx, url, options, base::GetTuning().release_pointer_body_limit);
  if (!resp.ok()) return resp.error();
  base::LogDebug("Channel pointer response", {{"status", resp->status}});
  if (resp->status == 404) return kNotFound;
  if (resp->status != 200) return base::Errorf("unexpected status code: {}", resp->status);
  return std::move(resp->body);
}

base::Result<std::string> LatestVersionID(const base::Context& ctx, std::string_view base_url,
                                          std::string_view channel, const StoreOptions& options) {
  std::string url = std::string(TrimOneSlash(base_url)) + "/latest";
  if (!channel.empty() && channel != kDefaultChannel) {
    if (!ValidStoreName(channel))
      return base::Errorf("invalid channel name {}", base::Quote(channel));
    url += "/";
    url += channel;
  }
  base::LogDebug("Fetching channel pointer", {{"url", url}});
  auto text = FetchText(ctx, url, options);
  if (!text.ok()) {
    base::LogDebug("Failed to fetch channel pointer", {{"error", text.error().Message()}});
    if (base::Is(text.error(), kNotFound)) return base::Errorf("no such channel: {}", channel);
    return text.error();
  }
  auto version = ParseChannelPointer(channel, *text);
  if (!version.ok()) return version.error();
  base::LogDebug("Channel pointer resolved", {{"channel", channel}, {"version", *version}});
  return version;
}

base::Result<std::string> ParseChannelPointer(std::string_view channel, std::string_view body) {
  std::string version(base::TrimSpace(body));
  if (version.empty()) {
    return base::Errorf("no version published for channel {}", base::Quote(channel));
  }
  if (!ValidStoreName(version)) {
    return base::Errorf("channel {} names an invalid version {}", base::Quote(channel),
                        base::Quote(version));
  }
  return version;
}

base::Result<Release> FetchRelease(const base::Context& ctx, std::string_view base_url,
                                   std::string_view version, const StoreOptions& options) {
  if (!ValidStoreName(version)) return base::Errorf("invalid version {}", base::Quote(version));
  const std::string url = ReleaseURL(base_url, version);
  base::LogDebug("Fetching release manifest", {{"url", url}});
  auto resp = Get(ctx, url, options, base::GetTuning().release_manifest_body_limit);
  if (!resp.ok()) {
    base::LogDebug("Failed to fetch manifest", {{"error", resp.error().Message()}});
    return resp.error();
  }
  base::LogDebug("Manifest response", {{"status", resp->status}});
  if (resp->status == 404) return base::Errorf("version {} not found", base::Quote(version));
  if (resp->status != 200) return base::Errorf("unexpected status code: {}", resp->status);
  auto manifest = ParseManifest(resp->body);
  if (!manifest.ok()) return manifest.error();
  // The version is shown and recorded as the store's answer, so it is held to what was asked
  // for: a manifest naming another version (or text that is no version) is refused.
  if (manifest->version != version) {
    return base::Errorf("manifest of version {} names version {}", base::Quote(version),
                        base::Quote(manifest->version));
  }
  return manifest;
}

base::Result<Release> ParseManifest(std::string_view body) {
  Release out;
  if (auto err = base::DecodeJson(body, out)) return base::Wrap(err, "failed to parse manifest");
  return out;
}

base::Result<Release> LatestRelease(const base::Context& ctx, std::string_view base_url,
                                    std::string_view channel, const StoreOptions& options) {
  auto version = LatestVersionID(ctx, base_url, channel, options);
  if (!version.ok()) return version.error();
  return FetchRelease(ctx, base_url, *version, options);
}

}  // namespace plovet::release
