#include "client/commands/proxy/proxy_hostkey.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace plovet::commands {
namespace {

std::string Unhex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

// A published known answer for HMAC_DRBG with SHA-256 (no reseed, no personalisation, no
// additional input): two generate calls of 1024 bits, the second one checked.
TEST(HmacDrbgSha256, MatchesAPublishedKnownAnswer) {
  HmacDrbgSha256 drbg(Unhex("ca851911349384bffe89de1cbdc46e6831e44d34a4fb935ee285dd14b71a7488") +
                      Unhex("659ba96c601dc69fc902940805ec0ca8"));
  (void)drbg.Generate(128);
  EXPECT_EQ(Hex(drbg.Generate(128)),
            "e528e9abf2dece54d47c7e75e5fe302149f817ea9fb4bee6f4199697d04d5b89d54fbb978a15b5c443c9ec"
            "21036d2460b6f73ebad0dc2aba6e624abf07745bc107694bb7547bb0995f70de25d6b29e2d3011bb19d276"
            "76c07162c8b5ccde0668961df86803482cb37ed6d5c0bb8d50cf1f50d476aa0458bdaba806f48be9dcb8");
}

std::vector<std::string> Fingerprints(std::string_view token, std::string_view name) {
  auto keys = DeriveProxySSHHostKeyFromToken(token, name);
  EXPECT_TRUE(keys.ok()) << keys.error().Message();
  if (!keys.ok()) return {};
  std::vector<std::string> out;
  for (const auto& k : *keys)
    out.push_back(k.type + " " + Fingerprint(k));
  return out;
}

// Pinned values: a change here changes the host keys of every plovet, and every user's ssh then
// warns that the host key changed.
TEST(DeriveProxySSHHostKey, GivesPinnedKeysForAFixedOrganisationAndPlovet) {
  EXPECT_EQ(Fingerprints("acme/org-123/tok-1/secret", "box"),
            (std::vector<std::string>{
                "ssh-ed25519 SHA256:Z+ciTEnaC98Y0TVhbr+745dfMkfz51K731Ide9nBOj4",
                "ecdsa-sha2-nistp256 SHA256:VqYFDEQNrhMkRl6gHeczePJmU4W7SWmo/JKphC1PGSw"}));
}

TEST(DeriveProxySSHHostKey, DependsOnlyOnTheOrganisationIDAndTheName) {
  const auto base = Fingerprints("acme/org-123/tok-1/secret", "box");
  ASSERT_EQ(base.size(), 2u);
  // Other slug, token ID and value: same keys; a value with "/" is accepted.
  EXPECT_EQ(Fingerprints("other/org-123/tok-9/se/cr/et", "box"), base);
  for (const auto& [token, name] : std::vector<std::pair<std::string, std::string>>{
           {"acme/org-124/tok-1/secret", "box"},
           {"acme/org-123/tok-1/secret", "boy"},
           {"acme/ org-123 /tok-1/secret", "box"},  // blanks pass the check and enter the digest
       }) {
    SCOPED_TRACE(token + " " + name);
    const auto other = Fingerprints(token, name);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_NE(other[0], base[0]);
    EXPECT_NE(other[1], base[1]);
  }
}

TEST(DeriveProxySSHHostKey, RefusesTokensOfAnotherForm) {
  for (const std::string token : {"", "acme/org-123/value", "acme/ /tok/value", "plain"}) {
    SCOPED_TRACE(token);
    auto keys = DeriveProxySSHHostKeyFromToken(token, "box");
    ASSERT_FALSE(keys.ok());
    EXPECT_EQ(keys.error().Message(),
              "Invalid token format. Expected: org-slug/org-id/token-id/token-value");
  }
}

// ssh-keygen reads each private key and gives back the same public key, so the SSH tools agree
// with our encoding of both halves.
TEST(DeriveProxySSHHostKey, WritesKeysThatSshKeygenReads) {
  auto keys = DeriveProxySSHHostKeyFromToken("acme/org-123/tok-1/secret", "box");
  ASSERT_TRUE(keys.ok());
  ASSERT_EQ(keys->size(), 2u);
  EXPECT_EQ((*keys)[0].type, "ssh-ed25519");
  EXPECT_EQ((*keys)[1].type, "ecdsa-sha2-nistp256");
  char dir[] = "/tmp/hostkey-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  for (const auto& k : *keys) {
    SCOPED_TRACE(k.type);
    const std::string path = std::string(dir) + "/key";
    {
      std::ofstream f(path);
      f << k.private_key;
    }
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    FILE* p = popen(("ssh-keygen -y -f " + path + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string got;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p) != nullptr)
      got += buf;
    EXPECT_EQ(pclose(p), 0) << got;
    EXPECT_EQ(got, AuthorizedKeyLine(k) + "\n");
    std::remove(path.c_str());
  }
  rmdir(dir);
}

}  // namespace
}  // namespace plovet::commands
