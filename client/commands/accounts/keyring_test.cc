// The keyring browser's model as a function: keys in, model and screen text out.
#include "client/commands/accounts/keyring.h"

#include <gtest/gtest.h>

#include "client/commands/shared/commands_fixture.h"
#include "lib/tui/key.h"

namespace plovet::commands {
namespace {

tui::Msg KeyNamed(const std::string& name) {
  tui::Key k;
  if (name == "up") {
    k.type = tui::KeyType::kUp;
  } else if (name == "down") {
    k.type = tui::KeyType::kDown;
  } else if (name == "enter") {
    k.type = tui::KeyType::kEnter;
  } else if (name == "esc") {
    k.type = tui::KeyType::kEsc;
  } else {
    k.text = name;
  }
  return tui::KeyMsg{k};
}

TokenEntry Entry(std::string org, std::string url, std::string email, std::string source,
                 std::string token) {
  return TokenEntry{.org_name = std::move(org),
                    .url = std::move(url),
                    .user_email = std::move(email),
                    .token_source = std::move(source),
                    .token = std::move(token),
                    .keyring_service = "svc",
                    .keyring_key = "key"};
}

// Records deletions; fails while `fail` is set.
struct Deletes {
  std::vector<std::string> calls;
  bool fail = false;
  KeyringDeleteFunc Func() {
    return [this](const TokenWithURL& row) -> base::Error {
      calls.push_back(row.keyring_service + " " + row.keyring_key);
      if (fail) return base::New("keyring locked");
      return {};
    };
  }
};

TEST(KeyringModel, GroupsBySourceWithHandMadeTokensLast) {
  auto m = NewKeyringModel({Entry("m1", "https://b", "", "manual", "1234567890"),
                            Entry("z", "https://b", "zed@x", "login", "tok-zed-00000000"),
                            Entry("a2", "https://b", "amy@x", "login", "tok-amy-22222222"),
                            Entry("a1", "https://a", "amy@x", "login", "tok-amy-11111111")},
                           nullptr);
  ASSERT_EQ(m.mode, KeyringViewMode::kSources);
  ASSERT_EQ(m.sources.size(), 3u);
  EXPECT_EQ(m.sources[0].display_name, "amy@x");
  EXPECT_EQ(m.sources[1].display_name, "zed@x");
  EXPECT_EQ(m.sources[2].display_name, "Org tokens");
  EXPECT_EQ(m.View(),
            "Keyring Browser\n\n\n"
            "→ amy@x                                    2 tokens\n"
            "  zed@x                                    1 token\n"
            "  Org tokens                               1 token\n"
            "\n↑/↓ navigate • enter view • esc quit");

  m.Update(KeyNamed("enter"));
  ASSERT_EQ(m.mode, KeyringViewMode::kTokens);
  EXPECT_EQ(m.View(),
            "amy@x\n\n\n"
            "  https://a\n"
            "  → a1\n"
            "      ****111111\n"
            "\n"
            "  https://b\n"
            "    a2\n"
            "      ****222222\n"
            "\n↑/↓ navigate • v show/hide • d delete • esc back • q quit");
  m.Update(KeyNamed("esc"));
  EXPECT_EQ(m.mode, KeyringViewMode::kSources);
  EXPECT_FALSE(m.quit);
  EXPECT_TRUE(m.Update(KeyNamed("q")));
  EXPECT_TRUE(m.quit);
}

TEST(KeyringModel, OneSourceOpensOnItsTokensAndEscEnds) {
  auto m = NewKeyringModel({Entry("o", "https://a", "", "manual", "0123456789")}, nullptr);
  EXPECT_EQ(m.mode, KeyringViewMode::kTokens);
  EXPECT_EQ(m.selected_source, "manual");
  EXPECT_NE(m.View().find("      ****\n"), std::string::npos) << "10 bytes are masked whole";
  EXPECT_NE(m.View().find("esc quit"), std::string::npos);
  EXPECT_TRUE(m.Update(KeyNamed("esc")));
  EXPECT_TRUE(m.quit);
}

TEST(KeyringModel, VRevealsTheRowUntilPressedAgainOrAnotherIsRevealed) {
  auto m = NewKeyringModel({Entry("a", "https://a", "", "manual", "secret-aaaaaaaa"),
                            Entry("b", "https://a", "", "manual", "secret-bbbbbbbb")},
                           nullptr);
  m.Update(KeyNamed("v"));
  EXPECT_NE(m.View().find("secret-aaaaaaaa"), std::string::npos);
  m.Update(KeyNamed("j"));  // moving keeps the revealed row shown
  EXPECT_NE(m.View().find("secret-aaaaaaaa"), std::string::npos);
  m.Update(KeyNamed("v"));
  EXPECT_EQ(m.View().find("secret-aaaaaaaa"), std::string::npos);
  EXPECT_NE(m.View().find("secret-bbbbbbbb"), std::string::npos);
  m.Update(KeyNamed("v"));
  EXPECT_EQ(m.show_value_index, -1);
  EXPECT_EQ(m.View().find("secret-"), std::string::npos);
  m.Update(KeyNamed("down"));  // cursor stays on the last row
  EXPECT_EQ(m.cursor, 1);
}

TEST(KeyringModel, DeletingTheLastTokenOfOneOfSeveralSourcesGoesBack) {
  Deletes deletes;
  auto m = NewKeyringModel({Entry("a", "https://a", "amy@x", "login", "tok-aaaaaaaaaa"),
                            Entry("m", "https://a", "", "manual", "tok-mmmmmmmmmm")},
                           nullptr);
  m.delete_entry = deletes.Func();
  m.Update(KeyNamed("enter"));
  deletes.fail = true;
  m.Update(KeyNamed("d"));
  EXPECT_EQ(m.status_message, "Error deleting token: keyring locked");
  EXPECT_EQ(m.ItemCount(), 1);
  EXPECT_NE(m.View().find("\n\nError deleting token: keyring locked"), std::string::npos);

  deletes.fail = false;
  m.Update(KeyNamed("D"));
  EXPECT_EQ(deletes.calls.size(), 2u);
  EXPECT_EQ(m.mode, KeyringViewMode::kSources);
  EXPECT_EQ(m.status_message,
            "Removed a token from local keyring (token not deactivated on server)");
  EXPECT_EQ(m.sources[0].token_count, 0);
  EXPECT_NE(m.View().find("0 tokens"), std::string::npos);
  m.Update(KeyNamed("enter"));
  EXPECT_NE(m.View().find("  No tokens found\n"), std::string::npos);
  EXPECT_FALSE(m.quit);
}

TEST(KeyringModel, DeletingTheLastTokenOfTheOnlySourceEnds) {
  Deletes deletes;
  auto m = NewKeyringModel({Entry("m", "https://a", "", "manual", "tok-mmmmmmmmmm")}, nullptr);
  m.delete_entry = deletes.Func();
  EXPECT_TRUE(m.Update(KeyNamed("d")));
  EXPECT_TRUE(m.quit);
}

class GatherTokensTest : public testing::CommandsTest {};

TEST_F(GatherTokensTest, ListsUserAndHandMadeOrganizationsOfTheSameNameSeparately) {
  AddOrg("acme", "https://svc.example");
  ASSERT_FALSE(mgr->AddOrgWithUser("acme", "user-token-123456", "https://svc.example", "u1",
                                   "u1@example.test"));
  ASSERT_FALSE(mgr->AddOrgGlobal("unreadable", "x", "https://svc.example"));
  backend->Put("plovets-cli:manual-tokens", "plovets:org:https://svc.example:unreadable", "");
  auto entries = GatherTokens(*mgr, env);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].token_source, "login");
  EXPECT_EQ(entries[0].user_email, "u1@example.test");
  EXPECT_EQ(entries[0].keyring_service, "plovets-cli:u1");
  EXPECT_EQ(entries[1].token_source, "manual");
  EXPECT_EQ(entries[1].keyring_service, "plovets-cli:manual-tokens");
  auto m = NewKeyringModel(entries, mgr.get());
  ASSERT_EQ(m.sources.size(), 2u);
  m.Update(KeyNamed("down"));
  m.Update(KeyNamed("enter"));
  m.Update(KeyNamed("d"));
  EXPECT_FALSE(backend->Item("plovets-cli:manual-tokens", "plovets:org:https://svc.example:acme"));
  EXPECT_TRUE(backend->Item("plovets-cli:u1", "plovets:org:https://svc.example:acme"));
}

// Reading a token for the browser may move it to the canonical key; deleting its row removes it
// there. A row whose token went meanwhile says that nothing was removed.
TEST_F(GatherTokensTest, DeletingARowRemovesTheTokenWhereverItStandsNow) {
  const std::string url = "https://svc.example";
  const std::string manual = "plovets-cli:manual-tokens";
  ASSERT_FALSE(mgr->Update([&](config::Config& global, config::Config*) -> base::Error {
    config::URLConfig& u = global.urls[url];
    u.url = url;
    config::OrgConfig& beta = u.orgs["beta"];
    beta.name = "beta";
    beta.keyring_key = "beta";
    beta.plovets["beta"].name = "beta";
    return {};
  }));
  backend->Put(manual, "beta", "tok-beta-0000000");
  AddOrg("acme", url);
  auto entries = GatherTokens(*mgr, env);
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_TRUE(backend->Item(manual, "plovets:org:https://svc.example:beta"));

  auto m = NewKeyringModel(entries, mgr.get());
  ASSERT_EQ(m.mode, KeyringViewMode::kTokens);
  m.Update(KeyNamed("down"));
  m.Update(KeyNamed("d"));
  EXPECT_EQ(m.status_message,
            "Removed beta token from local keyring (token not deactivated on server)");
  EXPECT_FALSE(backend->Item(manual, "plovets:org:https://svc.example:beta"));

  ASSERT_FALSE(backend->Delete(manual, "plovets:org:https://svc.example:acme"));
  m.Update(KeyNamed("d"));
  EXPECT_EQ(m.status_message, "Error deleting token: keyring entry not found");
  EXPECT_EQ(m.ItemCount(), 1);
}

}  // namespace
}  // namespace plovet::commands
