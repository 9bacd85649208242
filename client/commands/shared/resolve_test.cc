// Tests of the resolution of organisation, client and plovet against real configuration and
// tracking files in a temporary home.
#include "client/commands/shared/resolve.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "client/commands/shared/commands_fixture.h"
#include "client/config/plovet_file.h"
#include "lib/base/atomicfile.h"

namespace plovet::commands {
namespace {

using testing::CommandsTest;

// Bare organisation names resolve under the default service URL.
const std::string kURL = plovets::DefaultBaseURL();
// Used with an organisation name that also exists under kURL, so that only the URL tells the two
// apart.
constexpr const char* kOtherURL = "https://api.two.test";

class ResolveTest : public CommandsTest {};

// The .plovet file written here stays in place for each row, so the first two rows also show that
// flags, PLOVET_ORG and the argument beat it. The last row leaves them all empty and falls through
// to the file.
TEST_F(ResolveTest, EachSourceOfOrganisationAndPlovetNameInItsOrder) {
  AddOrg("acme", kURL);
  AddOrg("beta", kURL);
  AddOrg("gamma", kURL);
  ASSERT_FALSE(config::WritePlovetFile("gamma", "from-file", work));
  struct Case {
    const char* name;
    // Inputs of one lookup; plovet_env_org is the value for PLOVET_ORG. An empty string means the
    // source is not given.
    std::string org_flag, plovet_flag, plovet_env_org, arg;
    std::string want_org, want_plovet;
  };
  const Case cases[] = {
      {"flags win", "acme", "web", "beta", "ignored", "acme", "web"},
      {"PLOVET_ORG without -o, argument without -s", "", "", "beta", "arg", "beta", "arg"},
      {"the .plovet file names both", "", "", "", "", "gamma", "from-file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gctx.org_override = c.org_flag;
    gctx.plovet_override = c.plovet_flag;
    // The rows share one environment. Without the Unset, the "beta" of the second row would still
    // be there in the third and hide the organisation of the .plovet file.
    if (c.plovet_env_org.empty()) {
      env.Unset("PLOVET_ORG");
    } else {
      env.Set("PLOVET_ORG", c.plovet_env_org);
    }
    auto r = GetOrgClientAndPlovet(base::Context::Background(), gctx, "", c.arg);
    ASSERT_TRUE(r.ok()) << r.error().Message();
    EXPECT_EQ(r->org->name, c.want_org);
    EXPECT_EQ(r->plovet->Name(), c.want_plovet);
    // The token carries the organisation's name, so this catches a client built for another
    // organisation than the one returned.
    EXPECT_EQ(r->client->Token(), "qz7_token_of_" + c.want_org);
    EXPECT_EQ(r->client->BaseURL(), kURL);
  }
}

// Sources are added from weakest to strongest and none is taken away, so each change of answer
// proves a precedence: the current organisation gamma beats acme, first by name, and then the
// history entry beta beats gamma, which is still current.
TEST_F(ResolveTest, WithoutNamesThePathHistoryThenTheCurrentThenTheFirstOrganisation) {
  AddOrg("acme", kURL);
  AddOrg("beta", kURL);
  AddOrg("gamma", kURL);
  // The name comes from a .plovet file without an organisation: nothing is named, so nothing
  // is written to the path history by the lookups themselves.
  ASSERT_FALSE(config::WritePlovetFile("", "web", work));
  // Resolves afresh with whatever has been stored so far. ASSERT_* cannot be used in a lambda that
  // returns a value, so a failure is reported by EXPECT and yields an empty name, which matches
  // none of the expected ones.
  auto org_of = [&] {
    auto r = GetOrgClientAndPlovet(base::Context::Background(), gctx, "", "");
    EXPECT_TRUE(r.ok()) << r.error().Message();
    return r.ok() ? r->org->name : std::string();
  };
  EXPECT_EQ(org_of(), "acme");  // the first by name
  ASSERT_FALSE(mgr->SetCurrentOrg("gamma"));
  EXPECT_EQ(org_of(), "gamma");
  ASSERT_FALSE(mgr->SetPathHistory(work, kURL, "beta", "web"));
  EXPECT_EQ(org_of(), "beta");
}

TEST_F(ResolveTest, NoPlovetNameIsTheSentinelWithItsHint) {
  AddOrg("acme", kURL);
  auto r = GetOrgClientAndPlovet(base::Context::Background(), gctx, "", "");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "plovet name required: use -s flag or create a .plovet file");
  // Callers test for the sentinel and not for the text, so the hint must be added by wrapping it;
  // an error rebuilt from the same words would pass the check above and fail here.
  EXPECT_TRUE(base::Is(r.error(), ErrPlovetNameRequired));
}

TEST_F(ResolveTest, TheTrackingFileChoosesTheOnlyOrganisationHoldingTheName) {
  AddOrg("acme", kURL);
  AddOrg("beta", kURL);
  // With acme as the current organisation, an answer of beta can come from the tracking record
  // alone.
  ASSERT_FALSE(mgr->SetCurrentOrg("acme"));
  Track("web", "beta", kURL);
  auto r = GetOrgClientAndPlovet(base::Context::Background(), gctx, "", "web");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_EQ(r->org->name, "beta");

  // -o names the organisation: the tracking file is not consulted.
  gctx.org_override = "acme";
  r = GetOrgClientAndPlovet(base::Context::Background(), gctx, "", "web");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_EQ(r->org->name, "acme");
}

TEST_F(ResolveTest, ANameHeldByTwoOrganisationsWithoutATerminalAsksForMinusO) {
  AddOrg("acme", kURL);
  AddOrg("beta", kURL);
  Track("web", "acme", kURL);
  Track("web", "beta", kURL);
  // No organisation is named and two records match, so the name is ambiguous; with nobody to ask,
  // the lookup must fail and not pick one of them.
  auto r = GetOrgClientAndPlovet(base::Context::Background(), gctx, "", "web");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().Message().find("specify the organization with -o <org>"), std::string::npos)
      << r.error().Message();
}

// Both organisations are called acme, so a lookup by name alone could return the one at kURL. The
// tracked record holds kOtherURL, and the client's base URL must follow it too.
TEST_F(ResolveTest, TheOperationFormTellsSameNamedOrganisationsApartByURL) {
  AddOrg("acme", kURL);
  AddOrg("acme", kOtherURL);
  Track("web", "acme", kOtherURL);
  auto r = GetOrgClientAndPlovetWithOp(base::Context::Background(), gctx, "", "web", "exec");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_EQ(r->org->url, kOtherURL);
  EXPECT_EQ(r->client->BaseURL(), kOtherURL);
}

// An environment URL redirects requests only: what is stored names the configured URL, so a
// later run without the variable finds the organisation again.
TEST_F(ResolveTest, AnEnvironmentURLIsNeverStored) {
  const std::string env_url = "http://127.0.0.1:9";
  AddOrg("acme", kOtherURL);
  env.Set("PLOVET_URL", env_url);
  auto r = GetOrgClientAndPlovetWithOp(base::Context::Background(), gctx, "acme", "box", "exec");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_EQ(r->client->BaseURL(), env_url);
  TrackPlovetUsage(gctx.tracker, *r->org, "box");
  // TrackPlovetUsage returns before its write is done; reading the tracking file without this wait
  // could find no record yet.
  tracker->Wait();
  auto hist = mgr->GetPathHistoryWalkParents(work);
  ASSERT_TRUE(hist.has_value());
  EXPECT_EQ(hist->entry.url, kOtherURL);
  base::Error err = tracker->View([&](const plovettrack::KnownPlovets& k) {
    auto m = k.FindOrgsForPlovet("box");
    // Guards the index below. Inside the lambda a failed ASSERT leaves just the lambda, and the
    // test goes on after View.
    ASSERT_EQ(m.size(), 1U);
    EXPECT_EQ(m[0].url, kOtherURL);
  });
  EXPECT_FALSE(err);
  // Removal must work from the same organisation value that was used for tracking: if one of the
  // two used the environment's URL, the record would not match and would stay behind.
  UntrackPlovet(gctx.tracker, *r->org, "box");
  tracker->Wait();
  err = tracker->View(
      [&](const plovettrack::KnownPlovets& k) { EXPECT_TRUE(k.FindOrgsForPlovet("box").empty()); });
  EXPECT_FALSE(err);
  // Puts the record back, because the two lookups that follow name no organisation and rely on
  // what is stored.
  TrackPlovetUsage(gctx.tracker, *r->org, "box");
  tracker->Wait();

  // Found through the tracking file while the variable is set, requests still go to it.
  auto again = GetOrgClientAndPlovetWithOp(base::Context::Background(), gctx, "", "box", "exec");
  ASSERT_TRUE(again.ok()) << again.error().Message();
  EXPECT_EQ(again->client->BaseURL(), env_url);

  // From here on the stored data alone decides. Had the environment's URL been written anywhere
  // above, this lookup could not arrive at kOtherURL.
  env.Unset("PLOVET_URL");
  auto later = GetOrgClientAndPlovetWithOp(base::Context::Background(), gctx, "", "box", "exec");
  ASSERT_TRUE(later.ok()) << later.error().Message();
  EXPECT_EQ(later->org->url, kOtherURL);
  EXPECT_EQ(later->client->BaseURL(), kOtherURL);
}

TEST_F(ResolveTest, AStatelessTokenSkipsTrackingAndPathHistory) {
  env.Set("PLOVET_TOKEN", "qz7_env_token");
  env.Set("PLOVET_URL", "http://127.0.0.1:9");
  // A record that would point to beta if the tracking file were consulted. It also serves as the
  // baseline for the count at the end: a size still at 1 means that the stateless organisation was
  // not added beside it.
  Track("web", "beta", kURL);
  // Naming a plovet normally writes the path history, so its absence below is due to the stateless
  // organisation and not to a lookup without names.
  gctx.plovet_override = "web";
  auto r = GetOrgClientAndPlovet(base::Context::Background(), gctx, "", "");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_TRUE(r->org->stateless);
  EXPECT_EQ(r->client->Token(), "qz7_env_token");
  EXPECT_FALSE(mgr->GetPathHistoryWalkParents(work).has_value());
  TrackPlovetUsage(gctx.tracker, *r->org, "web");
  tracker->Wait();
  base::Error err = tracker->View(
      [](const plovettrack::KnownPlovets& k) { EXPECT_EQ(k.FindOrgsForPlovet("web").size(), 1U); });
  EXPECT_FALSE(err);
}

TEST_F(ResolveTest, ANamedPlovetRecordsThePathHistoryAndTrackingWritesFinishBeforeWait) {
  AddOrg("acme", kURL);
  gctx.org_override = "acme";
  gctx.plovet_override = "web";
  auto r = GetOrgClientAndPlovet(base::Context::Background(), gctx, "", "");
  ASSERT_TRUE(r.ok()) << r.error().Message();
  auto hist = mgr->GetPathHistoryWalkParents(work);
  ASSERT_TRUE(hist.has_value());
  EXPECT_EQ(hist->entry.plovet, "web");
  EXPECT_EQ(hist->entry.org, "acme");

  // Two uses queued back to back must end as one record with use_count 2: neither background write
  // may overwrite the other's count or add a second entry. The removal of "old", which was not
  // tracked, must leave "web" alone.
  TrackPlovetUsage(gctx.tracker, *r->org, "web");
  TrackPlovetUsage(gctx.tracker, *r->org, "web");
  UntrackPlovet(gctx.tracker, *r->org, "old");
  tracker->Wait();
  base::Error err = tracker->View([](const plovettrack::KnownPlovets& k) {
    auto m = k.FindOrgsForPlovet("web");
    ASSERT_EQ(m.size(), 1U);
    EXPECT_EQ(m[0].use_count, 2);
  });
  EXPECT_FALSE(err);
}

TEST_F(ResolveTest, ResolutionErrorsWithoutATerminal) {
  // Has to come before AddOrg: the empty configuration gives a different error from a
  // configuration that lacks the named organisation.
  auto r = GetOrgAndClient(base::Context::Background(), gctx, "");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "no organizations configured. Run 'plovet login' to authenticate");

  AddOrg("acme", kURL);
  r = GetOrgAndClient(base::Context::Background(), gctx, "nope");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().Message().find("not found"), std::string::npos) << r.error().Message();
}

TEST_F(ResolveTest, OnATerminalAMissingConfigurationRunsTheFirstUseSelection) {
  // The null device counts as a terminal for standard output.
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  gctx.io.out_fd = null_fd;
  int calls = 0;
  // Stands in for the real selection and fails with a text of its own, so the error checked below
  // can only have come through this callback.
  gctx.select_organization = [&](const base::Context&,
                                 GlobalContext&) -> base::Result<OrgAndClient> {
    ++calls;
    return base::New("selection ran");
  };
  auto r = GetOrgAndClient(base::Context::Background(), gctx, "");
  ::close(null_fd);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "selection ran");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(out_stream.str(), "\n");

  // A completion request never runs it.
  gctx.completion_mode = true;
  r = GetOrgAndClient(base::Context::Background(), gctx, "");
  EXPECT_EQ(calls, 1);
}

TEST_F(ResolveTest, AnUnknownAliasIsAskedOnceSavedAndAnnounced) {
  AddOrg("acme", kURL);
  // The answer is put into the pipe before the question is asked; two bytes fit its buffer, so the
  // write does not block. Closing the write end gives the reader an end of input after that line.
  // Choice 1 is kURL, the one URL known here.
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::write(in[1], "1\n", 2), 2);
  ::close(in[1]);
  gctx.io.in_fd = in[0];
  auto org = GetOrganization(base::Context::Background(), gctx, "two:acme");
  ::close(in[0]);
  ASSERT_TRUE(org.ok()) << org.error().Message();
  EXPECT_EQ(org->url, kURL);
  EXPECT_EQ(out_stream.str(), "✓ Saved alias 'two' for URL " + kURL + "\n");
  EXPECT_EQ(mgr->GetURLForAlias("two"), std::optional<std::string>(kURL));

  // The second time the alias is known: nothing is asked (standard input is empty).
  out_stream.str("");
  // An input without any answer: if the alias had not been saved, the question could not be
  // answered and the lookup would not succeed silently.
  gctx.io.in_fd = in_file.fd();
  org = GetOrganization(base::Context::Background(), gctx, "two:acme");
  ASSERT_TRUE(org.ok()) << org.error().Message();
  EXPECT_EQ(org->url, kURL);
  EXPECT_EQ(out_stream.str(), "");
}

TEST_F(ResolveTest, GetClientNamesTheFailedTokenLookupAndServesTheLocalSocketWithoutOne) {
  // Built by hand and not through AddOrg, so no token is stored for it. The checks below fix both
  // ends of the message and leave the cause in the middle free.
  config::Organization org{.name = "ghost", .url = kURL};
  auto c = GetClient(org, {}, env);
  ASSERT_FALSE(c.ok());
  const std::string text = c.error().Message();
  EXPECT_TRUE(text.starts_with("failed to get auth token: ")) << text;
  EXPECT_TRUE(text.ends_with(". Run 'plovet login' to authenticate")) << text;

  config::Organization sock{.name = "team", .url = "unix:///.plovet/api.sock"};
  ASSERT_TRUE(IsLocalSocketOrg(&sock));
  c = GetClient(sock, {}, env);
  ASSERT_TRUE(c.ok());
  EXPECT_EQ((*c)->Token(), "");
  // The socket URL is replaced by an HTTP one on localhost, with the organisation's name as the
  // last path segment: "team" gives /v1/orgs/team.
  EXPECT_EQ((*c)->BaseURL(), "http://localhost/v1/orgs/team");
}

// The token comes from the environment the command was given, never from the process's own.
TEST_F(ResolveTest, GetClientReadsPlovetTokenFromTheGivenEnvironment) {
  AddOrg("acme", kURL);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): no other thread of this test reads the environment.
  ::setenv("PLOVET_TOKEN", "qz7_process_token", 1);
  auto acme = mgr->FindOrgAtURL(kURL, "acme");
  ASSERT_TRUE(acme.ok()) << acme.error().Message();
  // Must run while the process variable is set and before env gets its own token: the stored token
  // of acme then shows that the process's environment was not read.
  auto c = GetClient(*acme, {}, env);
  // Has no stored token, so the one it ends up with can come from env alone.
  config::Organization bare{.name = "ghost", .url = kURL};
  env.Set("PLOVET_TOKEN", "qz7_given_token");
  auto given = GetClient(bare, {}, env);
  // NOLINTNEXTLINE(concurrency-mt-unsafe): as above.
  ::unsetenv("PLOVET_TOKEN");
  // Both clients are checked after the process variable is gone, since a failed ASSERT returns at
  // once and would leave it set for later tests.
  ASSERT_TRUE(c.ok()) << c.error().Message();
  EXPECT_EQ((*c)->Token(), "qz7_token_of_acme");
  ASSERT_TRUE(given.ok()) << given.error().Message();
  EXPECT_EQ((*given)->Token(), "qz7_given_token");
}

TEST_F(ResolveTest, SelectPlovetInteractiveRefusesWithoutTrackedPlovets) {
  config::Organization org{.name = "acme", .url = kURL};
  auto client = plovets::New("t", {plovets::WithDisableControl()});
  Track("web", "acme", kOtherURL);  // same name, other URL: not this organisation's
  auto r = SelectPlovetInteractive(gctx, org, *client);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(),
            "no known plovets for organization acme. Use 'plovet list' to see available plovets "
            "or 'plovet create' to create one");
  // An organisation of the environment alone has no name: its URL names it.
  config::Organization nameless{.url = kURL};
  r = SelectPlovetInteractive(gctx, nameless, *client);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(),
            "no known plovets for organization at " + std::string(kURL) +
                ". Use 'plovet list' to see available plovets or 'plovet create' to create one");
  gctx.tracker = nullptr;
  r = SelectPlovetInteractive(gctx, org, *client);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Message(), "no plovet tracking available");
}

TEST_F(ResolveTest, SelectPlovetInteractiveChoosesOnATerminal) {
  Track("alpha", "acme", kURL);
  Track("beta", "acme", kURL);
  config::Organization org{.name = "acme", .url = kURL};
  auto client = plovets::New("t", {plovets::WithDisableControl()});
  tui::testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  gctx.io.in_fd = pty.slave();
  gctx.io.out_fd = pty.slave();
  base::Result<std::shared_ptr<plovets::Plovet>> r = base::New("not run");
  // The select blocks until a key arrives, so it runs on its own thread while the test plays the
  // person at the other end of the terminal.
  std::thread t([&] { r = SelectPlovetInteractive(gctx, org, *client); });
  ASSERT_TRUE(pty.WaitFor("Select a plovet"));
  // Keys are typed once the list is drawn, when the select is known to be up.
  ASSERT_TRUE(pty.WaitFor("beta"));
  // Down arrow, then Enter: the highlight moves from alpha to beta, so the result differs from
  // just accepting the first row.
  pty.Type("\x1b[B");
  pty.Type("\r");
  // The thread writes r, so it may be read only after the join.
  t.join();
  ASSERT_TRUE(r.ok()) << r.error().Message();
  EXPECT_EQ((*r)->Name(), "beta");
}

// GoogleTest runs suites whose names end in DeathTest first, before other tests have started
// threads.
class ResolveDeathTest : public CommandsTest {};

TEST_F(ResolveDeathTest, SelectPlovetInteractiveRefusesPipedInputWithoutATerminal) {
  // In this style the child runs the test binary again from the start of this test, so the fixture
  // and the tracked records are set up anew there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Track("alpha", "acme", kURL);
  // Runs in the child process only, as it leaves the session and ends the process. The exit code
  // carries the verdict: 0 for the expected refusal, 1 for a choice, 2 when the pipe could not be
  // made.
  auto run = [&] {
    // A new session has no controlling terminal, so /dev/tty cannot be opened.
    ::setsid();
    int in[2];
    if (::pipe(in) != 0) ::_exit(2);
    gctx.io.in_fd = in[0];
    config::Organization org{.name = "acme", .url = kURL};
    auto client = plovets::New("t", {plovets::WithDisableControl()});
    auto r = SelectPlovetInteractive(gctx, org, *client);
    // EXPECT_EXIT matches its pattern against the child's standard error, so the message has to be
    // printed there.
    std::fprintf(stderr, "%s\n", r.ok() ? "chose" : r.error().Message().c_str());
    ::_exit(r.ok() ? 1 : 0);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "open /dev/tty: ");
}

// FORCE_TTY keeps the keys on standard input, as every other prompt does.
TEST_F(ResolveDeathTest, SelectPlovetInteractiveTakesPipedKeysWithForceTTY) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Track("alpha", "acme", kURL);
  Track("beta", "acme", kURL);
  env.Set("FORCE_TTY", "1");
  auto run = [&] {
    ::setsid();
    int in[2];
    // The keys are Down (three bytes) and Enter (one), hence the 4. They wait in the pipe until
    // the select reads them; a short write exits with 2 and fails the test.
    if (::pipe(in) != 0 || ::write(in[1], "\x1b[B\r", 4) != 4) ::_exit(2);
    gctx.io.in_fd = in[0];
    config::Organization org{.name = "acme", .url = kURL};
    auto client = plovets::New("t", {plovets::WithDisableControl()});
    auto r = SelectPlovetInteractive(gctx, org, *client);
    // The temporary string behind c_str() lives until the end of the whole fprintf statement. Here
    // a choice exits with 0, the reverse of the test above.
    std::fprintf(stderr, "%s\n",
                 r.ok() ? ("chose " + (*r)->Name()).c_str() : r.error().Message().c_str());
    ::_exit(r.ok() ? 0 : 1);
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "chose beta");
}

}  // namespace
}  // namespace plovet::commands
