// The caveat catalogue: every registered type in both forms, and the role names.
#include "macaroon/zamrix/zamrix.h"

#include <functional>

#include <gtest/gtest.h>

#include "macaroon/auth/auth.h"
#include "macaroon/caveats.h"
#include "macaroon/macaroon.h"
#include "macaroon/test_hex.h"
#include "testing/discharge/token_factory.h"

namespace plovet::macaroon::zamrix {
namespace {

const bool kRegistered = (RegisterCaveats(), true);

using macaroon::testing::Hex;

template <class T>
std::unique_ptr<Caveat> Make(std::function<void(T&)> fill) {
  auto c = std::make_unique<T>();
  fill(*c);
  return c;
}

struct Case {
  std::string name;
  std::function<std::unique_ptr<Caveat>()> make;
  std::string body_hex;
  std::string body_json;
};

std::vector<Case> Catalogue() {
  using namespace macaroon::auth;  // NOLINT(google-build-using-namespace)
  return {
      {"Organization",
       [] {
         return Make<Organization>([](auto& c) {
           c.id = 5;
           c.mask.bits = 3;
         });
       },
       "920503", R"({"id":5,"mask":"rw"})"},
      {"Volumes", [] { return Make<Volumes>([](auto& c) { c.set.entries["vol"].bits = 1; }); },
       "9181a3766f6c01", R"({"volumes":{"vol":"r"}})"},
      {"Apps",
       [] {
         return Make<Apps>([](auto& c) {
           c.set.entries[10].bits = 1;
           c.set.entries[9].bits = 2;
         });
       },
       "918209020a01", R"({"apps":{"10":"r","9":"w"}})"},
      {"ValidityWindow",
       [] {
         return Make<ValidityWindow>([](auto& c) {
           c.not_before = -5;
           c.not_after = 2000000000;
         });
       },
       "92fbce77359400", R"({"not_before":-5,"not_after":2000000000})"},
      {"FeatureSet",
       [] {
         return Make<FeatureSet>([](auto& c) {
           c.set.entries["b"].bits = 4;
           c.set.entries["a"].bits = 8;
         });
       },
       "9182a16108a16204", R"({"features":{"a":"d","b":"c"}})"},
      {"Mutations", [] { return Make<Mutations>([](auto& c) {
                           c.mutations = {"m1", "m2"};
                         }); },
       "9192a26d31a26d32", R"({"mutations":["m1","m2"]})"},
      {"Machines", [] { return Make<Machines>([](auto& c) { c.set.entries["m"].bits = 31; }); },
       "9181a16d1f", R"({"machines":{"m":"rwcdC"}})"},
      {"ConfineUser", [] { return Make<ConfineUser>([](auto& c) { c.id = 7; }); }, "9107",
       R"({"id":7})"},
      {"ConfineOrganization", [] { return Make<ConfineOrganization>([](auto& c) { c.id = 8; }); },
       "9108", R"({"id":8})"},
      {"IsUser", [] { return Make<IsUser>([](auto& c) { c.id = 9; }); }, "9109", R"({"uint64":9})"},
      {"3P",
       [] {
         return Make<Caveat3P>([](auto& c) {
           c.location = "https://tp";
           c.verifier_key = "vk";
           c.ticket = "tk";
         });
       },
       "93aa68747470733a2f2f7470c402766bc402746b",
       R"({"Location":"https://tp","VerifierKey":"dms=","Ticket":"dGs="})"},
      {"BindToParentToken",
       [] { return Make<BindToParentToken>([](auto& c) { c.value = "\x01\x02"; }); }, "c4020102",
       R"("AQI=")"},
      {"IfPresent",
       [] {
         return Make<resset::IfPresent>([](auto& c) {
           c.ifs = std::make_shared<CaveatSet>();
           auto w = std::make_unique<ValidityWindow>();
           w->not_after = 1;
           c.ifs->caveats.push_back(std::move(w));
           c.else_action.bits = 1;
         });
       },
       "9292049200"
       "0101",
       R"({"ifs":[{"type":"ValidityWindow","body":{"not_before":0,"not_after":1}}],"else":"r"})"},
      {"MachineFeatureSet",
       [] { return Make<MachineFeatureSet>([](auto& c) { c.set.entries["x"].bits = 1; }); },
       "9181a17801", R"({"features":{"x":"r"}})"},
      {"FromMachineSource", [] { return Make<FromMachine>([](auto& c) { c.id = "m-1"; }); },
       "91a36d2d31", R"({"id":"m-1"})"},
      {"Clusters", [] { return Make<Clusters>([](auto& c) { c.set.entries["c"].bits = 2; }); },
       "9181a16302", R"({"clusters":{"c":"w"}})"},
      {"ConfineGoogleHD",
       [] { return Make<ConfineGoogleHD>([](auto& c) { c.domain = "example.com"; }); },
       "ab6578616d706c652e636f6d", R"("example.com")"},
      {"ConfineGitHubOrg", [] { return Make<ConfineGitHubOrg>([](auto& c) { c.value = 300; }); },
       "cd012c", "300"},
      {"MaxValidity", [] { return Make<MaxValidity>([](auto& c) { c.value = 3600; }); }, "cd0e10",
       "3600"},
      {"IsMember", [] { return std::make_unique<IsMember>(); }, "90", "{}"},
      {"ZamrixUserID", [] { return Make<ZamrixUserID>([](auto& c) { c.value = 1; }); }, "01", "1"},
      {"GitHubUserID", [] { return Make<GitHubUserID>([](auto& c) { c.value = 70000; }); },
       "ce00011170", "70000"},
      {"GoogleUserID",
       [] {
         return Make<GoogleUserID>(
             [](auto& c) { c.magnitude = std::string("\x40") + std::string(8, '\0'); });
       },
       "c409400000000000000000", "1180591620717411303424"},
      {"Action", [] { return std::make_unique<resset::Action>(5); }, "05", R"("rc")"},
      {"Commands",
       [] {
         return Make<Commands>([](auto& c) {
           c.commands = {{.args = {"ls", "-l"}, .exact = true}, {.args = {"id"}, .exact = false}};
         });
       },
       "929292a26c73a22d6cc39291a26964c2",
       R"([{"args":["ls","-l"],"exact":true},{"args":["id"]}])"},
      {"AppFeatureSet",
       [] { return Make<AppFeatureSet>([](auto& c) { c.set.entries["f"].bits = 1; }); },
       "9181a16601", R"({"features":{"f":"r"}})"},
      {"StorageObjects",
       [] { return Make<StorageObjects>([](auto& c) { c.set.entries["s3://b/"].bits = 1; }); },
       "9181a773333a2f2f622f01", R"({"storage_objects":{"s3://b/":"r"}})"},
      {"AllowedRoles", [] { return Make<AllowedRoles>([](auto& c) { c.roles = 3; }); }, "03", "3"},
      {"ZamSrc",
       [] {
         return Make<ZamSrc>([](auto& c) {
           c.organization = "o";
           c.app = "a";
           c.instance = "i";
         });
       },
       "93a16fa161a169", R"({"organization":"o","app":"a","instance":"i"})"},
  };
}

base::Result<CaveatSet> ReadSet(std::string_view bytes) {
  MsgpackReader r(bytes);
  CaveatSet set;
  if (base::Error err = set.ReadMsgpack(r)) return err;
  return set;
}

TEST(Catalogue, EveryRegisteredTypeRoundTripsInBothForms) {
  ASSERT_TRUE(kRegistered);
  const auto cases = Catalogue();
  ASSERT_EQ(cases.size(), 29u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaveatSet set;
    set.caveats.push_back(c.make());
    ASSERT_EQ(set.caveats[0]->Name(), c.name);
    MsgpackWriter type;
    type.WriteUint(set.caveats[0]->Type());
    const std::string want_hex = "92" + Hex(type.bytes()) + c.body_hex;

    auto bytes = Encode(set);
    ASSERT_TRUE(bytes.ok()) << bytes.error().Message();
    EXPECT_EQ(Hex(*bytes), want_hex);
    auto read = ReadSet(*bytes);
    ASSERT_TRUE(read.ok()) << read.error().Message();
    ASSERT_EQ(read->caveats.size(), 1u);
    EXPECT_EQ(read->caveats[0]->Name(), c.name);  // not an unregistered caveat
    EXPECT_EQ(Hex(*Encode(*read)), want_hex);

    const std::string want_json = R"([{"type":")" + c.name + R"(","body":)" + c.body_json + "}]";
    auto json = set.WriteJson();
    ASSERT_TRUE(json.ok()) << json.error().Message();
    EXPECT_EQ(*json, want_json);
    CaveatSet from_json;
    ASSERT_FALSE(from_json.ReadJson(*json));
    EXPECT_EQ(*from_json.WriteJson(), want_json);
    // The two forms describe the same value.
    EXPECT_EQ(Hex(*Encode(from_json)), want_hex);
  }
}

TEST(Catalogue, AMacaroonWithEveryTypeDecodes) {
  discharge::MacaroonBuilder b("https://api.example.test/v1");
  for (const auto& c : Catalogue())
    b.Add(c.make());
  auto m = Decode(b.Bytes());
  ASSERT_TRUE(m.ok()) << m.error().Message();
  ASSERT_EQ(m->unsafe_caveats.caveats.size(), 29u);
  for (const auto& c : m->unsafe_caveats.caveats)
    EXPECT_NE(c->Name(), "Unregistered");
  EXPECT_EQ(m->Expiration(), 1);  // the window inside IfPresent is the earliest
}

TEST(RoleName, NamesEachRole) {
  EXPECT_EQ(RoleName(kRoleAdmin), "admin");
  EXPECT_EQ(RoleName(kRoleMember), "member");
  EXPECT_EQ(RoleName(kRoleBillingManager), "billing_manager");
}

}  // namespace
}  // namespace plovet::macaroon::zamrix
