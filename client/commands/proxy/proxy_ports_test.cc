#include "client/commands/proxy/proxy_ports.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace plovet::commands {
namespace {

TEST(ParseProxyMappings, AcceptsPortsAndPairs) {
  auto m = ParseProxyMappings({"8080", "4005:4000", "+22"});
  ASSERT_TRUE(m.ok()) << m.error().Message();
  ASSERT_EQ(m->size(), 3u);
  EXPECT_EQ((*m)[0].LocalPort, 8080);
  EXPECT_EQ((*m)[0].RemotePort, 8080);
  EXPECT_EQ((*m)[1].LocalPort, 4005);
  EXPECT_EQ((*m)[1].RemotePort, 4000);
  EXPECT_EQ((*m)[2].LocalPort, 22);
  EXPECT_TRUE((*m)[1].RemoteHost.empty());
}

TEST(ParseProxyMappings, NamesTheFirstBadWord) {
  struct Case {
    std::vector<std::string> words;
    const char* want;
  };
  const std::vector<Case> cases = {
      {{"0"}, "invalid port number: 0"},
      {{"65536"}, "invalid port number: 65536"},
      {{"web"}, "invalid port number: web"},
      {{"1:2:3"}, "invalid port mapping format: 1:2:3 (expected LOCAL:REMOTE)"},
      {{"8080:"}, "invalid remote port number: "},
      {{":80"}, "invalid local port number: "},
      {{"80", "x:1", "y"}, "invalid local port number: x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    auto m = ParseProxyMappings(c.words);
    ASSERT_FALSE(m.ok());
    EXPECT_EQ(m.error().Message(), c.want);
  }
}

TEST(LocalPortHolder, MatchesNamesLooselyAndParsesEachTool) {
  for (const auto* name : {"plovet", "PLOVET", " plovet ", "/usr/local/bin/plovet", "plovet.exe"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE((LocalPortHolder{.PID = "1", .Command = name}).MatchesProcessName("./bin/plovet"));
  }
  EXPECT_FALSE((LocalPortHolder{.PID = "1", .Command = "python3"}).MatchesProcessName("plovet"));

  // lsof -Fpc: the first complete pair wins.
  auto h = ParseLocalPortHolder("p123\ncplovet\np456\ncother\n");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->PID, "123");
  EXPECT_EQ(h->Command, "plovet");
  EXPECT_FALSE(ParseLocalPortHolder("p123\n"));
  EXPECT_FALSE(ParseLocalPortHolder(""));

  const char* ss =
      "LISTEN 0 128 0.0.0.0:2024 0.0.0.0:*\n"
      "LISTEN 0 4096 127.0.0.1:18080 0.0.0.0:* "
      "users:((\"plovet\",pid=28473,fd=9),(\"x\",pid=1,fd=3))\n";
  h = ParseSSLocalPortHolder(ss, 18080);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->PID, "28473");
  EXPECT_EQ(h->Command, "plovet");
  EXPECT_FALSE(ParseSSLocalPortHolder(ss, 2024));  // no process field
  EXPECT_FALSE(ParseSSLocalPortHolder(ss, 8080));

  const char* netstat =
      "Active Internet connections (only servers)\n"
      "Proto Recv-Q Send-Q Local Address Foreign Address State PID/Program name\n"
      "tcp 0 0 127.0.0.1:18080 0.0.0.0:* LISTEN 777/plovet\n";
  h = ParseNetstatLocalPortHolder(netstat, 18080);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->PID, "777");
  EXPECT_EQ(h->Command, "plovet");
  h = ParseNetstatLocalPortHolder("  TCP    127.0.0.1:18080   0.0.0.0:0   LISTENING   4242\n",
                                  18080);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->PID, "4242");
  EXPECT_EQ(h->Command, "");
  EXPECT_FALSE(ParseNetstatLocalPortHolder("tcp 0 0 127.0.0.1:18080 0.0.0.0:* LISTEN -\n", 18080));

  EXPECT_FALSE(ParseLinuxProcessField("users:((\"x\",pid=,fd=1))"));
  EXPECT_FALSE(ParseLinuxProcessField("-/x"));
  EXPECT_FALSE(ParseLinuxProcessField("12/"));
}

TEST(ProxyPortInUseError, ExplainsThenShowsTheLibraryFailure) {
  const auto cause = base::Wrap(base::FromErrno(EADDRINUSE), "listen tcp 127.0.0.1:18080: bind");
  EXPECT_TRUE(IsAddressAlreadyInUse(cause));
  EXPECT_TRUE(IsAddressAlreadyInUse(base::New("bind: address already in use")));
  EXPECT_FALSE(IsAddressAlreadyInUse(base::New("permission denied")));
  const auto err = ProxyPortInUseError(cause, 18080, {.PID = "77", .Command = "plo\"vet"});
  EXPECT_EQ(err.Message(),
            "failed to create proxy sessions: local port 18080 is already in use by another "
            "plovet process (pid 77, command \"plo\\\"vet\"). A running `plovet exec` has "
            "auto-forwarded this port; stop that plovet exec or restart it with "
            "`--no-port-forward`\nlisten tcp 127.0.0.1:18080: bind: address already in use");
  EXPECT_TRUE(base::IsErrno(err, EADDRINUSE));
}

}  // namespace
}  // namespace plovet::commands
