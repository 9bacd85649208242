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

/// The loaded functions, under libssh's own names.
struct Api {
  decltype(&::ssh_bind_accept_fd) ssh_bind_accept_fd = nullptr;
  decltype(&::ssh_bind_free) ssh_bind_free = nullptr;
  decltype(&::ssh_bind_new) ssh_bind_new = nullptr;
  decltype(&::ssh_bind_options_set) ssh_bind_options_set = nullptr;
  decltype(&::ssh_channel_close) ssh_channel_close = nullptr;
  decltype(&::ssh_channel_free) ssh_channel_free = nullptr;
  decltype(&::ssh_channel_is_closed) ssh_channel_is_closed = nullptr;
  decltype(&::ssh_channel_is_eof) ssh_channel_is_eof = nullptr;
  decltype(&::ssh_channel_new) ssh_channel_new = nullptr;
  decltype(&::ssh_channel_read_nonblocking) ssh_channel_read_nonblocking = nullptr;
  decltype(&::ssh_channel_request_send_exit_status) ssh_channel_request_send_exit_status = nullptr;
  decltype(&::ssh_channel_send_eof) ssh_channel_send_eof = nullptr;
  decltype(&::ssh_channel_window_size) ssh_channel_window_size = nullptr;
  decltype(&::ssh_channel_write) ssh_channel_write = nullptr;
  decltype(&::ssh_channel_write_stderr) ssh_channel_write_stderr = nullptr;
  decltype(&::ssh_disconnect) ssh_disconnect = nullptr;
  decltype(&::ssh_event_add_fd) ssh_event_add_fd = nullptr;
  decltype(&::ssh_event_add_session) ssh_event_add_session = nullptr;
  decltype(&::ssh_event_dopoll) ssh_event_dopoll = nullptr;
  decltype(&::ssh_event_free) ssh_event_free = nullptr;
  decltype(&::ssh_event_new) ssh_event_new = nullptr;
  decltype(&::ssh_free) ssh_free = nullptr;
  decltype(&::ssh_get_error) ssh_get_error = nullptr;
  decltype(&::ssh_get_status) ssh_get_status = nullptr;
  decltype(&::ssh_handle_key_exchange) ssh_handle_key_exchange = nullptr;
  decltype(&::ssh_init) ssh_init = nullptr;
  decltype(&::ssh_key_free) ssh_key_free = nullptr;
  decltype(&::ssh_message_channel_request_open_destination)
      ssh_message_channel_request_open_destination = nullptr;
  decltype(&::ssh_message_channel_request_open_destination_port)
      ssh_message_channel_request_open_destination_port = nullptr;
  decltype(&::ssh_message_channel_request_open_reply_accept)
      ssh_message_channel_request_open_reply_accept = nullptr;
  decltype(&::ssh_message_subtype) ssh_message_subtype = nullptr;
  decltype(&::ssh_message_type) ssh_message_type = nullptr;
  decltype(&::ssh_new) ssh_new = nullptr;
  decltype(&::ssh_pki_import_privkey_base64) ssh_pki_import_privkey_base64 = nullptr;
  decltype(&::ssh_remove_channel_callbacks) ssh_remove_channel_callbacks = nullptr;
  decltype(&::ssh_set_auth_methods) ssh_set_auth_methods = nullptr;
  decltype(&::ssh_set_blocking) ssh_set_blocking = nullptr;
  decltype(&::ssh_set_channel_callbacks) ssh_set_channel_callbacks = nullptr;
  decltype(&::ssh_set_message_callback) ssh_set_message_callback = nullptr;
  decltype(&::ssh_set_server_callbacks) ssh_set_server_callbacks = nullptr;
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
