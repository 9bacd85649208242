// Loading libssh when the SSH proxy starts.
#include "client/commands/shared/ssh_api.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "lib/base/dynlib.h"
#include "lib/base/log.h"

namespace plovet::commands::ssh {
namespace {

// The library's run-time name (its soname), as packaged by the distribution.
constexpr const char* kLibrary = "libssh.so.4";

Api api;

std::string LibraryName() {
#if PLOVET_TEST_HOOKS
  if (const char* v = std::getenv(kTestLibraryVariable); v != nullptr && *v != '\0') return v;
#endif
  return kLibrary;
}

bool ResolveAll(void* handle, std::string& why) {
  return base::ResolveInto(handle, "ssh_bind_accept_fd", api.ssh_bind_accept_fd, why) &&
         base::ResolveInto(handle, "ssh_bind_free", api.ssh_bind_free, why) &&
         base::ResolveInto(handle, "ssh_bind_new", api.ssh_bind_new, why) &&
         base::ResolveInto(handle, "ssh_bind_options_set", api.ssh_bind_options_set, why) &&
         base::ResolveInto(handle, "ssh_channel_close", api.ssh_channel_close, why) &&
         base::ResolveInto(handle, "ssh_channel_free", api.ssh_channel_free, why) &&
         base::ResolveInto(handle, "ssh_channel_is_closed", api.ssh_channel_is_closed, why) &&
         base::ResolveInto(handle, "ssh_channel_is_eof", api.ssh_channel_is_eof, why) &&
         base::ResolveInto(handle, "ssh_channel_new", api.ssh_channel_new, why) &&
         base::ResolveInto(handle, "ssh_channel_read_nonblocking", api.ssh_channel_read_nonblocking,
                           why) &&
         base::ResolveInto(handle, "ssh_channel_request_send_exit_status",
                           api.ssh_channel_request_send_exit_status, why) &&
         base::ResolveInto(handle, "ssh_channel_send_eof", api.ssh_channel_send_eof, why) &&
         base::ResolveInto(handle, "ssh_channel_window_size", api.ssh_channel_window_size, why) &&
         base::ResolveInto(handle, "ssh_channel_write", api.ssh_channel_write, why) &&
         base::ResolveInto(handle, "ssh_channel_write_stderr", api.ssh_channel_write_stderr, why) &&
         base::ResolveInto(handle, "ssh_disconnect", api.ssh_disconnect, why) &&
         base::ResolveInto(handle, "ssh_event_add_fd", api.ssh_event_add_fd, why) &&
         base::ResolveInto(handle, "ssh_event_add_session", api.ssh_event_add_session, why) &&
         base::ResolveInto(handle, "ssh_event_dopoll", api.ssh_event_dopoll, why) &&
         base::ResolveInto(handle, "ssh_event_free", api.ssh_event_free, why) &&
         base::ResolveInto(handle, "ssh_event_new", api.ssh_event_new, why) &&
         base::ResolveInto(handle, "ssh_free", api.ssh_free, why) &&
         base::ResolveInto(handle, "ssh_get_error", api.ssh_get_error, why) &&
         base::ResolveInto(handle, "ssh_get_status", api.ssh_get_status, why) &&
         base::ResolveInto(handle, "ssh_handle_key_exchange", api.ssh_handle_key_exchange, why) &&
         base::ResolveInto(handle, "ssh_init", api.ssh_init, why) &&
         base::ResolveInto(handle, "ssh_key_free", api.ssh_key_free, why) &&
         base::ResolveInto(handle, "ssh_message_channel_request_open_destination",
                           api.ssh_message_channel_request_open_destination, why) &&
         base::ResolveInto(handle, "ssh_message_channel_request_open_destination_port",
                           api.ssh_message_channel_request_open_destination_port, why) &&
         base::ResolveInto(handle, "ssh_message_channel_request_open_reply_accept",
                           api.ssh_message_channel_request_open_reply_accept, why) &&
         base::ResolveInto(handle, "ssh_message_subtype", api.ssh_message_subtype, why) &&
         base::ResolveInto(handle, "ssh_message_type", api.ssh_message_type, why) &&
         base::ResolveInto(handle, "ssh_new", api.ssh_new, why) &&
         base::ResolveInto(handle, "ssh_pki_import_privkey_base64",
                           api.ssh_pki_import_privkey_base64, why) &&
         base::ResolveInto(handle, "ssh_remove_channel_callbacks", api.ssh_remove_channel_callbacks,
                           why) &&
         base::ResolveInto(handle, "ssh_set_auth_methods", api.ssh_set_auth_methods, why) &&
         base::ResolveInto(handle, "ssh_set_blocking", api.ssh_set_blocking, why) &&
         base::ResolveInto(handle, "ssh_set_channel_callbacks", api.ssh_set_channel_callbacks,
                           why) &&
         base::ResolveInto(handle, "ssh_set_message_callback", api.ssh_set_message_callback, why) &&
         base::ResolveInto(handle, "ssh_set_server_callbacks", api.ssh_set_server_callbacks, why);
}

}  // namespace

base::Result<const Api*> Load() {
  static std::once_flag once;
  static base::Error error;
  std::call_once(once, [] {
    const std::string name = LibraryName();
    // Never closed: the library is in use until the process ends.
    auto table = base::LoadLibraryTable(name, "SSH library", ResolveAll);
    if (!table.ok()) {
      error = table.error();
      return;
    }
    base::LogDebug("Loaded SSH library", {{"library", name}});
  });
  if (error) return error;
  return &api;
}

const Api& Fn() {
  return api;
}

}  // namespace plovet::commands::ssh
