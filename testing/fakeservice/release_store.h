// The stand-in's release store: channel pointers, release manifests with digests, and the builds
// they name, served under a path prefix of the stand-in ("/client" by default).
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::fakeservice {

/// One build to publish.
struct PublishedBuild {
  /// The platform key ("linux-x86_64"); empty: this machine's.
  std::string platform{};
  std::string bytes{};
};

/// A release as Publish makes it: a manifest whose builds are served by the store itself, with
/// their sizes and SHA-256 digests.
struct PublishOptions {
  std::string version{};
  /// The manifest's "name"; empty: "plovet <version>".
  std::string name{};
  std::string commit = "0000000";
  std::string released_at = "2026-01-01T00:00:00Z";
  /// Empty: one build for this machine holding a small shell script that prints the version.
  std::vector<PublishedBuild> builds{};
  /// Channels that are pointed at the version ("release" is the default channel).
  std::vector<std::string> channels = {"release"};
};

/// Channel pointers, manifests and files of a release store. Every method is thread-safe.
///
/// Layout below the prefix: "/latest" is the pointer of the default channel "release",
/// "/latest/<channel>" those of other channels, "/<version>/manifest.json" the manifests, and any
/// other path a stored file (the builds). A manifest made by Publish is written when it is asked
/// for, with provider URLs on the address the request came to. Unknown paths answer 404.
class ReleaseStore {
 public:
  /// `prefix` without a trailing "/" ("/client").
  explicit ReleaseStore(std::string prefix = "/client");

  /// Sets the pointer body of a channel ("" and "release" are the default channel), as given
  /// (no newline is added).
  void SetPointer(const std::string& channel, std::string body);
  /// A raw manifest text for a version, served as it stands.
  void SetManifest(const std::string& version, std::string text);
  /// A file at `path` below the prefix ("1.2.3/plovet-linux-x86_64").
  void SetFile(const std::string& path, std::string bytes);
  /// Publishes a release (see PublishOptions) and points its channels at it.
  void Publish(const PublishOptions& options);
  /// Makes every answer below the prefix wait this long first (a slow store).
  void SetDelay(Millis delay);

  /// Fills the store from a folder: "channels/<name>" files are pointer bodies ("channels/release"
  /// is the default channel), every other file is served at its relative path, so a
  /// "<version>/manifest.json" there is that version's manifest. Errors name the folder.
  base::Error LoadFolder(const std::string& dir);

  /// Serves the store on `service` (GET and HEAD below the prefix). The store must outlive the
  /// service's handlers (stop the service first).
  void Install(FakeService& service);

  /// The store's base URL on `service` (its BaseURL plus the prefix).
  [[nodiscard]] std::string BaseURL(const FakeService& service) const;

  /// The answer for one request path (already below the prefix, "/latest/beta"); the
  /// `origin` ("http://127.0.0.1:PORT") is where provider URLs of published manifests point.
  [[nodiscard]] Response Answer(const std::string& path, const std::string& origin) const;

 private:
  mutable std::mutex mu_;
  std::string prefix_;
  Millis delay_{0};
  std::map<std::string, std::string> pointers_;
  // A manifest is raw text, or a published release rendered per request.
  std::map<std::string, std::string> raw_manifests_;
  std::map<std::string, PublishOptions> published_;
  std::map<std::string, std::string> files_;
};

/// The command-line flags of the release store for plovet-fake-service, in its usage text.
extern const std::string_view kReleaseStoreUsage;

/// Takes the release store's flags out of argv (argc and argv are rewritten to what is left):
///   --releases DIR           fill the store from DIR (LoadFolder)
///   --release VERSION[=FILE] publish VERSION for this machine, its build the bytes of FILE (or
///                            a small script), and point the default channel at it
///   --release-channel C=V    point channel C at version V
/// Gives the store, or null when no such flag was given; a bad flag is an error.
base::Result<std::shared_ptr<ReleaseStore>> ReleaseStoreFromArgs(int& argc, char** argv);

}  // namespace plovet::fakeservice
