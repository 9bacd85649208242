// The real and mock login and creation back ends.
#include "client/commands/shared/backends.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <thread>

#include "client/commands/shared/detected_signals.h"
#include "lib/base/error.h"
#include "sdk/client.h"
#include "sdk/clientsignals/clientsignals.h"

namespace plovet::commands {
namespace {

base::Error NotAvailable(std::string_view operation) {
  return base::Errorf("{} is not available in this build", operation);
}

const AccountsFunctions& Pick(const AccountsFunctions* accounts) {
  return accounts != nullptr ? *accounts : Accounts();
}

class RealZamAuth final : public ZamAuthProvider {
 public:
  explicit RealZamAuth(const AccountsFunctions* accounts) : accounts_(accounts) {}

  base::Result<std::vector<ZamOrganization>> FetchOrganizations(
      const std::string& platform_token) override {
    const auto& f = Pick(accounts_).fetch_zam_organizations;
    if (!f) return NotAvailable("fetching organizations");
    return f(platform_token);
  }

  base::Result<UserIdentity> GetCurrentUser(const base::Context& ctx,
                                            const std::string& platform_token) override {
    const auto& f = Pick(accounts_).get_current_user;
    if (!f) return NotAvailable("fetching the user");
    auto user = f(ctx, platform_token);
    if (!user.ok()) return user.error();
    return UserIdentity{.id = user->id, .email = user->email};
  }

  base::Result<LoginSession> StartLoginSession() override {
    const AccountsFunctions& a = Pick(accounts_);
    if (!a.start_cli_session) return NotAvailable("browser login");
    auto host = a.get_hostname ? a.get_hostname() : GetHostname();
    // An empty host name without an error is passed on as it is.
    const std::string name = host.ok() ? *host : std::string("plovet-cli");
    auto session = a.start_cli_session(name, {{"target", "plovets"}});
    if (!session.ok()) return session.error();
    return LoginSession{.url = session->auth_url, .session_id = session->id};
  }

  base::Result<std::string> WaitForSession(const base::Context& ctx,
                                           const std::string& session_id) override {
    const auto& f = Pick(accounts_).wait_for_cli_session;
    if (!f) return NotAvailable("browser login");
    return f(ctx, session_id);
  }

 private:
  const AccountsFunctions* accounts_;
};

class RealPlovetBackend final : public PlovetBackend {
 public:
  explicit RealPlovetBackend(const AccountsFunctions* accounts) : accounts_(accounts) {}

  Created CreatePlovet(const base::Context& ctx, const std::string& service_token,
                       const std::string& base_url, const std::string& name,
                       const std::vector<std::string>& labels) override {
    auto client =
        plovets::New(service_token, {plovets::WithBaseURL(base_url), plovets::WithDisableControl(),
                                     plovets::WithClientSignals(DetectedSignals())});
    const auto start = std::chrono::steady_clock::now();
    auto created = client->CreatePlovetWithOrg(ctx, name, std::nullopt, nullptr, labels);
    Created out;
    out.elapsed = std::chrono::steady_clock::now() - start;
    if (created.ok()) {
      out.plovet = *created;
    } else {
      out.error = created.error();
    }
    return out;
  }

  base::Result<std::string> CreateToken(const base::Context& ctx, const std::string& platform_token,
                                        const std::string& org_slug,
                                        const std::string& api_url) override {
    const auto& f = Pick(accounts_).create_plovet_token;
    if (!f) return NotAvailable("creating a service token");
    return f(ctx, platform_token, org_slug, api_url);
  }

  base::Error StoreZamToken(const std::string& user_id,
                            const std::string& platform_token) override {
    const auto& f = Pick(accounts_).store_zam_token_encrypted;
    if (!f) return NotAvailable("storing the platform token");
    return f(user_id, platform_token);
  }

 private:
  const AccountsFunctions* accounts_;
};

class MockZamAuth final : public ZamAuthProvider {
 public:
  explicit MockZamAuth(MockTimings t) : t_(t) {}

  base::Result<std::vector<ZamOrganization>> FetchOrganizations(const std::string&) override {
    return std::vector<ZamOrganization>{
        {.id = "",
         .slug = "mock-org",
         .name = "Mock Org",
         .type = "organization",
         .status = "active"},
        {.id = "",
         .slug = "demo-org",
         .name = "Demo Org",
         .type = "organization",
         .status = "active"},
    };
  }
  base::Result<UserIdentity> GetCurrentUser(const base::Context&, const std::string&) override {
    return UserIdentity{.id = kMockUserID, .email = kMockUserEmail};
  }
  base::Result<LoginSession> StartLoginSession() override {
    return LoginSession{.url = MockLoginURL(), .session_id = kMockSessionID};
  }
  // Waits its whole time whatever the context, as the flow it stands in for did.
  base::Result<std::string> WaitForSession(const base::Context&, const std::string&) override {
    std::this_thread::sleep_for(t_.wait_for_session);
    return std::string(kMockPlatformToken);
  }

 private:
  MockTimings t_;
};

class MockPlovetBackend final : public PlovetBackend {
 public:
  explicit MockPlovetBackend(MockTimings t) : t_(t) {}

  Created CreatePlovet(const base::Context&, const std::string& service_token,
                       const std::string& base_url, const std::string& name,
                       const std::vector<std::string>&) override {
    auto client = plovets::New(service_token,
                               {plovets::WithBaseURL(base_url), plovets::WithDisableControl()});
    std::this_thread::sleep_for(t_.create_plovet);
    Created out;
    out.plovet = client->Plovet(name);
    out.elapsed = t_.create_plovet;
    return out;
  }
  base::Result<std::string> CreateToken(const base::Context& ctx, const std::string&,
                                        const std::string&, const std::string&) override {
    // Gives way to the caller's context, and answers even when it ended early.
    (void)ctx.WaitFor(t_.create_token);
    return std::string(kMockServiceToken);
  }
  base::Error StoreZamToken(const std::string&, const std::string&) override { return {}; }

 private:
  MockTimings t_;
};

}  // namespace

base::Result<std::string> GetHostname() {
  char buf[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buf, sizeof buf) != 0) return base::FromErrno(errno);
  buf[HOST_NAME_MAX] = '\0';
  return std::string(buf);
}

std::string MockLoginURL() {
  return std::string("https://") + PLOVET_PLATFORM_WEB_HOST + "/app/auth/cli";
}

std::shared_ptr<ZamAuthProvider> NewRealZamAuth(const AccountsFunctions* accounts) {
  return std::make_shared<RealZamAuth>(accounts);
}
std::shared_ptr<PlovetBackend> NewRealPlovetBackend(const AccountsFunctions* accounts) {
  return std::make_shared<RealPlovetBackend>(accounts);
}
std::shared_ptr<ZamAuthProvider> NewMockZamAuth(MockTimings timings) {
  return std::make_shared<MockZamAuth>(timings);
}
std::shared_ptr<PlovetBackend> NewMockPlovetBackend(MockTimings timings) {
  return std::make_shared<MockPlovetBackend>(timings);
}

}  // namespace plovet::commands
