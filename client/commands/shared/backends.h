// The login and creation back ends: the seams between the commands and the platform and
// service calls they need, with real implementations and the mock flow.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/prompts/prompts.h"
#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::plovets {
class Plovet;
}  // namespace plovet::plovets

namespace plovet::commands {

/// One organisation of the person's platform account (wire names "id", "slug", "name", "type",
/// "status"): the same record the organisation prompt offers.
using ZamOrganization = prompts::ZamOrganization;

/// A browser-login session of the platform.
struct CLISession {
  std::string id{};
  /// Where the person logs in ("auth_url").
  std::string auth_url{};
  std::string access_token{};
};

/// The person a platform token belongs to.
struct User {
  std::string id{};
  std::string email{};
  std::string name{};
};

/// The platform and token operations the real back ends forward to (RealAccountsFunctions of
/// accounts_functions.h); a slot left empty fails with "<operation> is not available in this
/// build".
struct AccountsFunctions {
  std::function<base::Result<CLISession>(const std::string& name,
                                         const std::map<std::string, std::string>& metadata)>
      start_cli_session{};
  std::function<base::Result<std::string>(const base::Context& ctx, const std::string& id)>
      wait_for_cli_session{};
  std::function<base::Result<User>(const base::Context& ctx, const std::string& platform_token)>
      get_current_user{};
  std::function<base::Result<std::vector<ZamOrganization>>(const std::string& platform_token)>
      fetch_zam_organizations{};
  std::function<base::Result<std::string>(const base::Context& ctx,
                                          const std::string& platform_token,
                                          const std::string& org_slug, const std::string& api_url)>
      create_plovet_token{};
  std::function<base::Error(const std::string& user_id, const std::string& platform_token)>
      store_zam_token_encrypted{};
  /// The machine's host name; empty: gethostname(2).
  std::function<base::Result<std::string>()> get_hostname{};
};

/// The process's accounts operations, starting out as RealAccountsFunctions(). Not
/// thread-safe to change; read-only once commands run.
AccountsFunctions& Accounts();

/// gethostname(2) as text.
base::Result<std::string> GetHostname();

/// The login back end. Implementations hold no state and may be called from any task.
class ZamAuthProvider {
 public:
  struct LoginSession {
    std::string url{};
    std::string session_id{};
  };
  struct UserIdentity {
    std::string id{};
    std::string email{};
  };

  ZamAuthProvider() = default;
  ZamAuthProvider(const ZamAuthProvider&) = delete;
  ZamAuthProvider& operator=(const ZamAuthProvider&) = delete;
  virtual ~ZamAuthProvider() = default;

  virtual base::Result<std::vector<ZamOrganization>> FetchOrganizations(
      const std::string& platform_token) = 0;
  virtual base::Result<UserIdentity> GetCurrentUser(const base::Context& ctx,
                                                    const std::string& platform_token) = 0;
  /// The login URL to open in the browser and the session to wait for.
  virtual base::Result<LoginSession> StartLoginSession() = 0;
  /// Blocks until the session yields the platform token.
  virtual base::Result<std::string> WaitForSession(const base::Context& ctx,
                                                   const std::string& session_id) = 0;
};

/// The creation back end. Implementations hold no state and may be called from any task.
class PlovetBackend {
 public:
  struct Created {
    std::shared_ptr<plovets::Plovet> plovet{};
    /// Time the creation request took; set on failure too.
    std::chrono::nanoseconds elapsed{0};
    base::Error error{};
  };

  PlovetBackend() = default;
  PlovetBackend(const PlovetBackend&) = delete;
  PlovetBackend& operator=(const PlovetBackend&) = delete;
  virtual ~PlovetBackend() = default;

  virtual Created CreatePlovet(const base::Context& ctx, const std::string& service_token,
                               const std::string& base_url, const std::string& name,
                               const std::vector<std::string>& labels) = 0;
  virtual base::Result<std::string> CreateToken(const base::Context& ctx,
                                                const std::string& platform_token,
                                                const std::string& org_slug,
                                                const std::string& api_url) = 0;
  virtual base::Error StoreZamToken(const std::string& user_id,
                                    const std::string& platform_token) = 0;
};

/// The real back ends: forward to `accounts` (Accounts() when null, read at each call) and to
/// the service client library.
std::shared_ptr<ZamAuthProvider> NewRealZamAuth(const AccountsFunctions* accounts = nullptr);
std::shared_ptr<PlovetBackend> NewRealPlovetBackend(const AccountsFunctions* accounts = nullptr);

/// The waits of the mock flow; tests shrink them.
struct MockTimings {
  std::chrono::milliseconds wait_for_session{5000};
  std::chrono::milliseconds create_token{200};
  std::chrono::milliseconds create_plovet{400};
};

/// The mock flow: fixed answers, short waits, no request anywhere.
std::shared_ptr<ZamAuthProvider> NewMockZamAuth(MockTimings timings = {});
std::shared_ptr<PlovetBackend> NewMockPlovetBackend(MockTimings timings = {});

/// The fixed answers of the mock flow.
inline constexpr const char* kMockSessionID = "mock-session-id";
inline constexpr const char* kMockPlatformToken = "dummy-zq-credx";
inline constexpr const char* kMockUserID = "mock-user-id";
inline constexpr const char* kMockUserEmail = "mock-user@example.com";
inline constexpr const char* kMockServiceToken = "qz7_dummy_cred_ab12c";
/// "https://<platform web host>/app/auth/cli".
std::string MockLoginURL();

/// The line main prints on standard error when the mock flow is on.
inline constexpr const char* kMockFlowWarning =
    "Warning: PLOVET_MOCK_FLOW is set: login and creation use fixed test answers, not the "
    "service\n";

}  // namespace plovet::commands
