// The few functions of the Secret Service client library (libsecret, and the GLib calls that go
// with it) that the keyring uses, loaded with dlopen on first use. The program does not link the
// library: commands that never reach the keyring never map it and its dozen dependencies.
//
// The declarations below are our own, written from the library's documented API; only the types
// and functions used here are declared.
#pragma once

#include <cstdint>

#include "lib/base/error.h"

namespace plovet::keyring::secret {

// GLib's basic types as the library's C API uses them.
using gboolean = int;
using gchar = char;
using gint = int;
using gpointer = void*;
using GQuark = std::uint32_t;

/// Opaque to us.
struct GCancellable;

/// GLib's error record; `message` is what we report.
struct GError {
  GQuark domain;
  gint code;
  gchar* message;
};

enum SecretSchemaAttributeType : int { kAttributeString = 0 };
enum SecretSchemaFlags : int { kSchemaNone = 0, kSchemaDontMatchName = 1 << 1 };

struct SecretSchemaAttribute {
  const gchar* name;
  SecretSchemaAttributeType type;
};

/// The library's schema record, laid out as its API documents it; the reserved members must be
/// zero for a schema the caller owns.
struct SecretSchema {
  const gchar* name;
  SecretSchemaFlags flags;
  SecretSchemaAttribute attributes[32];
  gint reserved;
  gpointer reserved1;
  gpointer reserved2;
  gpointer reserved3;
  gpointer reserved4;
  gpointer reserved5;
  gpointer reserved6;
  gpointer reserved7;
};

/// The alias of the default collection.
inline constexpr const char* kCollectionDefault = "default";

/// The functions loaded, each listed once as X(member, symbol, return type, parameters); the list
/// generates both the members of Api and their look-up. Each attribute list passed to the
/// variadic ones is (name, value) pairs of C strings ended by a null pointer.
#define PLOVET_SECRET_FUNCTIONS(X)                                                \
  X(password_store_sync, secret_password_store_sync, gboolean,                    \
    (const SecretSchema* schema, const gchar* collection, const gchar* label,     \
     const gchar* password, GCancellable* cancellable, GError** error, ...))      \
  X(password_lookup_sync, secret_password_lookup_sync, gchar*,                    \
    (const SecretSchema* schema, GCancellable* cancellable, GError** error, ...)) \
  X(password_clear_sync, secret_password_clear_sync, gboolean,                    \
    (const SecretSchema* schema, GCancellable* cancellable, GError** error, ...)) \
  X(password_free, secret_password_free, void, (gchar * password))                \
  X(cancellable_new, g_cancellable_new, GCancellable*, ())                        \
  X(cancellable_cancel, g_cancellable_cancel, void, (GCancellable * cancellable)) \
  X(object_unref, g_object_unref, void, (gpointer object))                        \
  X(error_free, g_error_free, void, (GError * error))

/// The loaded functions.
struct Api {
#define PLOVET_SECRET_MEMBER(member, symbol, ret, params) ret(*member) params = nullptr;
  PLOVET_SECRET_FUNCTIONS(PLOVET_SECRET_MEMBER)
#undef PLOVET_SECRET_MEMBER
};

/// Loads the library once per process (the first call does; later calls give the same outcome)
/// and gives its functions, or an error such as "system keyring library not available:
/// libsecret-1.so.0: cannot open shared object file: No such file or directory". Thread-safe.
/// The library stays loaded for the life of the process.
base::Result<const Api*> Load();

/// Whether Load has mapped the library in this process.
bool Loaded();

}  // namespace plovet::keyring::secret
