// The functions of libssh that `plovet proxy --ssh` uses, loaded with dlopen when that command
// starts. The program does not link the library: every other command starts without mapping it
// and the Kerberos libraries it brings, or resolving their symbols.
//
// Internal to client/commands. The pointer types are taken from libssh's own declarations, so
// every call is checked against the library's API.
#pragma once

#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/server.h>

#include "lib/base/error.h"

namespace plovet::commands::ssh {

/// The functions loaded, each named once as libssh names it; the list generates both the
/// members of Api and their look-up.
#define PLOVET_SSH_FUNCTIONS(X)                        \
  X(ssh_bind_accept_fd)                                \
  X(ssh_bind_free)                                     \
  X(ssh_bind_new)                                      \
  X(ssh_bind_options_set)                              \
  X(ssh_channel_close)                                 \
  X(ssh_channel_free)                                  \
  X(ssh_channel_is_closed)                             \
  X(ssh_channel_is_eof)                                \
  X(ssh_channel_new)                                   \
  X(ssh_channel_read_nonblocking)                      \
  X(ssh_channel_request_send_exit_status)              \
  X(ssh_channel_send_eof)                              \
  X(ssh_channel_window_size)                           \
  X(ssh_channel_write)                                 \
  X(ssh_channel_write_stderr)                          \
  X(ssh_disconnect)                                    \
  X(ssh_event_add_fd)                                  \
  X(ssh_event_add_session)                             \
  X(ssh_event_dopoll)                                  \
  X(ssh_event_free)                                    \
  X(ssh_event_new)                                     \
  X(ssh_free)                                          \
  X(ssh_get_error)                                     \
  X(ssh_get_status)                                    \
  X(ssh_handle_key_exchange)                           \
  X(ssh_init)                                          \
  X(ssh_key_free)                                      \
  X(ssh_message_channel_request_open_destination)      \
  X(ssh_message_channel_request_open_destination_port) \
  X(ssh_message_channel_request_open_reply_accept)     \
  X(ssh_message_subtype)                               \
  X(ssh_message_type)                                  \
  X(ssh_new)                                           \
  X(ssh_pki_import_privkey_base64)                     \
  X(ssh_remove_channel_callbacks)                      \
  X(ssh_set_auth_methods)                              \
  X(ssh_set_blocking)                                  \
  X(ssh_set_channel_callbacks)                         \
  X(ssh_set_message_callback)                          \
  X(ssh_set_server_callbacks)

/// The loaded functions, under libssh's own names.
struct Api {
#define PLOVET_SSH_MEMBER(f) decltype(&::f) f = nullptr;
  PLOVET_SSH_FUNCTIONS(PLOVET_SSH_MEMBER)
#undef PLOVET_SSH_MEMBER
};

/// Loads the library, once per process (later calls give the first outcome), and gives its
/// functions, or an error such as "SSH library not available: libssh.so.4: cannot open shared
/// object file: No such file or directory". Thread-safe. The library stays loaded.
base::Result<const Api*> Load();

/// The table of a successful Load; only for code that runs after one.
const Api& Fn();

/// In builds with test hooks, this environment variable names the library Load opens instead of
/// libssh's soname, so that tests can see what a missing library does. Release builds ignore it.
inline constexpr const char* kTestLibraryVariable = "PLOVET_TEST_SSH_LIBRARY";

}  // namespace plovet::commands::ssh
