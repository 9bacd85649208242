// The user's platform token at rest: AES-256-GCM in a per-user file under ~/.plovets/users, its
// 32-byte key in the keyring (or the keyring's file fallback), and a read-only plain fallback
// file ~/.plovets/keyring/zam-token.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/keyring/keyring.h"
#include "lib/base/error.h"

namespace plovet::zam {

/// No stored platform token could be read.
inline constexpr base::Sentinel kErrNoZamToken{"no Zamrix token found"};

/// The labels ReadZamToken gives its sources.
inline constexpr const char* kSourceEncrypted = "encrypted storage";
inline constexpr const char* kSourceFallback = "fallback file";

struct TokenStoreOptions {
  /// Holds the per-user keys; null: the process's keyring (system keyring, then file store).
  std::shared_ptr<keyring::Backend> keys{};
  /// The home directory; null: $HOME (then the password database).
  keyring::HomeDirFunc home_dir{};
  /// Called after a new token file's bytes are on disk and before it replaces the old one
  /// (tests stop the process there).
  std::function<void()> before_replace{};
};

/// A stored token and where it was found.
struct StoredToken {
  std::string token{};
  std::string source{};
};

/// The 32-byte key of a user from its keyring text (padded base64). Errors: "failed to decode
/// encryption key: %w", "invalid encryption key length: %d".
base::Result<std::string> DecodeEncryptionKey(std::string_view text);

/// The token sealed in a token file's bytes (nonce, AES-256-GCM ciphertext, tag) under the
/// 32-byte `key`. Errors: "ciphertext too short", "failed to decrypt: cipher: message
/// authentication failed", "invalid encryption key length: %d".
base::Result<std::string> OpenTokenFile(std::string_view data, std::string_view key);

/// The user ID a file of the users directory holds the token of: the name before ".token.enc" up
/// to its last "-". None for other names.
std::optional<std::string> UserIDOfTokenFile(std::string_view file_name);

/// The first 16 lower-case hexadecimal digits of SHA-256 of the user ID.
std::string HashUserID(std::string_view user_id);

/// The store. No lock of its own; safe to use from several threads when its keyring is.
class TokenStore {
 public:
  explicit TokenStore(TokenStoreOptions options = {});

  /// Encrypts the token under the user's key and replaces the user's file atomically (mode 0600,
  /// directory 0700). A key is made and stored only when it is known to be absent: the keyring
  /// answered that it has none, or it could not be asked but no token of the user is stored that
  /// its key could open. Otherwise the stored token and its key stay as they are. Errors: "failed
  /// to get encryption key: %w" (with "the key of the stored token may be in a keyring that did
  /// not answer" when the keyring could not be asked), "failed to encrypt token: %w", the path's,
  /// "failed to write encrypted token: %w"; a user ID containing "/" or NUL, or equal to "." or
  /// "..", is refused before it names a file.
  base::Error Store(std::string_view user_id, std::string_view token) const;

  /// The user's token. Never creates or replaces a key: a key that cannot be read is an error
  /// that leaves key and file as they are. Errors: kErrNoZamToken when the user has no file,
  /// "failed to read encrypted token: %w", "failed to get encryption key: %w", "failed to
  /// decrypt token: %w".
  base::Result<std::string> Read(std::string_view user_id) const;

  /// Removes the user's file (a missing one is no failure) and then the key. Errors: "failed to
  /// remove encrypted token file: %w" (the key stays), "failed to remove encryption key: %w".
  base::Error Delete(std::string_view user_id) const;

  /// The first non-empty token that reads, over the users' files in file-name order (the user ID
  /// is the name before ".token.enc" up to its last "-"); kErrNoZamToken when there is none.
  /// Creates nothing.
  base::Result<std::string> ReadAny() const;

  /// ReadAny, else the fallback file; every failure becomes kErrNoZamToken.
  base::Result<StoredToken> ReadZamToken() const;

  /// The user's token file.
  base::Result<std::string> TokenFilePath(std::string_view user_id) const;

 private:
  base::Result<std::string> Home() const;
  base::Result<std::string> ReadKey(std::string_view user_id) const;
  base::Result<std::string> GetOrCreateKey(std::string_view user_id) const;

  TokenStoreOptions options_;
};

/// The operations of a TokenStore with the default options.
base::Error StoreZamTokenEncrypted(std::string_view user_id, std::string_view token);
base::Result<std::string> ReadZamTokenEncrypted(std::string_view user_id);
base::Error DeleteZamTokenEncrypted(std::string_view user_id);
base::Result<std::string> ReadAnyZamTokenEncrypted();
base::Result<StoredToken> ReadZamToken();

/// The keyring service and key of a user's encryption key.
std::string KeyService(std::string_view user_id);
std::string KeyName(std::string_view user_id);

}  // namespace plovet::zam
