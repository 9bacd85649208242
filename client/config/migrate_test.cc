// Tests of schema detection and migration of configuration texts.
#include "client/config/migrate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/config/test_support.h"

namespace plovet::config {
namespace {

using fixture::ConfigTest;
using fixture::ReadText;
using fixture::Testdata;

// Pins down version detection, conversion and the first-start move by exact results: output texts,
// progress lines and error messages. The conversion tests pass a string stream and compare with
// stored fixture texts. The move tests work in the directory that ConfigTest provides and then
// look at which files exist and what they hold.
TEST(DetectConfigVersion, ReadsTheVersionMemberOrZero) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"version": "1"})", "1"},
      {R"({"version": "3", "x": 1})", "3"},
      {R"({})", "0"},
      {R"({"version": ""})", "0"},
      {R"({"version": 1})", "0"},
      {R"({"version": null})", "0"},
      {"not json", "0"},
      {"[]", "0"},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_EQ(DetectConfigVersion(text), want) << text;
  }
}

TEST(MigrateConfig, VersionOneComesBackByteForByteAndSilently) {
  std::ostringstream out;
  // The uneven spacing and the member `extra` would not both survive a trip through Config and
  // MarshalConfig, so equality shows that the text was passed through.
  const std::string text = "{\"version\":\"1\",   \"urls\": {}, \"extra\": true}\n";
  auto got = MigrateConfig(text, out);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(*got, text);
  EXPECT_EQ(out.str(), "");
}

TEST(MigrateConfig, VersionZeroGroupsOrganisationsByURL) {
  std::ostringstream out;
  auto got = MigrateConfig(Testdata("v0/plovets.json"), out);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, Testdata("v0/migrated.json"));
  EXPECT_EQ(out.str(), "Migrating configuration from version 0 to 1...\nMigrating v0 → v1...\n");

  // current_org names no entry here, so no selection is written, while the empty `urls` table
  // still is.
  auto empty = MigrateV0ToV1(R"({"orgs": {}, "current_org": "x"})");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, "{\n  \"version\": \"1\",\n  \"urls\": {}\n}");

  // The v0 reader is strict about types, and its message gives the field path without the
  // organisation's key "a".
  auto bad = MigrateV0ToV1(R"({"orgs": {"a": {"url": 5}}})");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Message(),
            "failed to parse v0 config: field orgs.url: want a string, got a number");
}

TEST(MigrateConfig, VersionTwoKeepsUsersAndSettingsOnly) {
  std::ostringstream out;
  auto got = MigrateConfig(Testdata("v2/plovets.json"), out);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, Testdata("v2/migrated.json"));
  EXPECT_EQ(out.str(),
            "Migrating configuration from version 2 to 1...\nMigrating v2 → v1...\n"
            "Note: User-specific organizations from v2 have been removed.\n"
            "Please re-run 'plovet login' to re-authenticate.\n");
}

TEST(MigrateConfig, UnknownVersionFailsAfterTheNotice) {
  std::ostringstream out;
  auto got = MigrateConfig(R"({"version": "3"})", out);
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error().Message(), "unknown config version: 3");
  // The notice is expected even though the call fails, because it is printed before a converter is
  // chosen.
  EXPECT_EQ(out.str(), "Migrating configuration from version 3 to 1...\n");
}

// Adds nothing to ConfigTest; it gives these tests a suite name of their own.
class PerformMigrationIfNeededTest : public ConfigTest {};

TEST_F(PerformMigrationIfNeededTest, CopiesAVersionOneConfigJsonAndLeavesIt) {
  const std::string text = "{\"version\": \"1\", \"urls\": {}}";
  WriteConfig("config.json", text);
  auto migrated = PerformMigrationIfNeeded(config_dir, out);
  ASSERT_TRUE(migrated.ok() && *migrated);
  EXPECT_EQ(ReadText(config_dir + "/plovets.json"), text);
  EXPECT_EQ(fixture::ModeOf(config_dir + "/plovets.json"), 0600U);
  EXPECT_EQ(ReadText(config_dir + "/config.json"), text);
  // A version-1 text skips MigrateConfig, hence no progress lines.
  EXPECT_EQ(out.str(), "");
}

TEST_F(PerformMigrationIfNeededTest, MigratesAnOlderConfigJson) {
  WriteConfig("config.json", Testdata("v0/plovets.json"));
  auto migrated = PerformMigrationIfNeeded(config_dir, out);
  ASSERT_TRUE(migrated.ok() && *migrated);
  EXPECT_EQ(ReadText(config_dir + "/plovets.json"), Testdata("v0/migrated.json"));
}

TEST_F(PerformMigrationIfNeededTest, NeverReadsConfigJsonBesidePlovetsJson) {
  WriteConfig("plovets.json", "{}");
  // Version 9 has no converter, so reading this file would end in an error. The plain `false`
  // below shows that it was not used.
  WriteConfig("config.json", R"({"version": "9"})");
  auto migrated = PerformMigrationIfNeeded(config_dir, out);
  ASSERT_TRUE(migrated.ok() && !*migrated);
  EXPECT_EQ(ReadText(config_dir + "/plovets.json"), "{}");

  WriteConfig("plovets.json", "");
  ::unlink((config_dir + "/plovets.json").c_str());
  // With plovets.json gone, the same config.json is now read and its unknown version surfaces. The
  // last check makes sure that the failure left no new file behind.
  auto failed = PerformMigrationIfNeeded(config_dir, out);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().Message(), "failed to migrate config: unknown config version: 9");
  EXPECT_FALSE(std::filesystem::exists(config_dir + "/plovets.json"));
}

}  // namespace
}  // namespace plovet::config
