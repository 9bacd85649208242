/*
 * Runs the reading, writing and removal of plovet files against real directories, links and
 * devices. Most tests share a temporary tree root/a/b and start in b, so a read can climb through
 * a to root while writes and removals must stay in b. Expected paths are compared in full, which
 * shows at which level a walk ended. The last test changes the working directory and PWD of the
 * whole process and has to put both back.
 */
#include "client/config/plovet_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "client/config/test_support.h"
#include "lib/base/atomicfile.h"

namespace plovet::config {
namespace {

namespace fs = std::filesystem;
using fixture::ModeOf;
using fixture::ReadText;

// Each test gets a fresh tree, removed afterwards with whatever the test left in it.
class PlovetFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "plovet-file-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer that it can alter.
    root = ::mkdtemp(tmpl.data());
    sub = root + "/a/b";
    fs::create_directories(sub);
  }
  void TearDown() override { fs::remove_all(root); }
  // A failed assertion here ends only this helper; the test that called it is marked as failed but
  // runs on.
  void Put(const std::string& path, const std::string& text) {
    ASSERT_FALSE(base::WriteFile(path, text, 0644));
  }
  std::string root;
  std::string sub;
};

TEST_F(PlovetFileTest, ReadPlovetFileFindsTheNearestFileUpwards) {
  // The member "extra" is unknown to PlovetFile and must not make the read fail.
  Put(root + "/.plovet", R"({"organization": "acme", "plovet": "dev", "extra": 1})");
  auto got = ReadPlovetFile(sub);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  ASSERT_TRUE(got->has_value());
  EXPECT_EQ((*got)->path, root + "/.plovet");
  EXPECT_EQ((*got)->file.organization, "acme");
  EXPECT_EQ((*got)->file.plovet, "dev");

  // A .plovet directory without "selected" is passed over; one with it is taken.
  fs::create_directories(root + "/a/.plovet");
  // a/.plovet now exists but yields no file, so the walk goes on to root. Once "selected" is
  // written below, a is nearer than root and wins.
  got = ReadPlovetFile(sub);
  ASSERT_TRUE(got.ok() && got->has_value());
  EXPECT_EQ((*got)->path, root + "/.plovet");
  Put(root + "/a/.plovet/selected", R"({"organization": "beta"})");
  got = ReadPlovetFile(sub);
  ASSERT_TRUE(got.ok() && got->has_value());
  EXPECT_EQ((*got)->path, root + "/a/.plovet/selected");
  EXPECT_EQ((*got)->file.organization, "beta");
  // The nearer file has no "plovet" member. The field stays empty and is not filled from the file
  // in root.
  EXPECT_EQ((*got)->file.plovet, "");
}

TEST_F(PlovetFileTest, ReadPlovetFileStopsAtTheFirstFileEvenWhenItIsBroken) {
  Put(root + "/.plovet", R"({"organization": "acme", "plovet": "dev"})");
  Put(sub + "/.plovet", "{not json");
  // The text can be read but not decoded, so the message says "parse" and not "read". The valid
  // file in root must not stand in for it.
  auto got = ReadPlovetFile(sub);
  ASSERT_FALSE(got.ok());
  EXPECT_TRUE(got.error().Message().starts_with("failed to parse plovet file: "))
      << got.error().Message();
}

// The walk does not stop at the test's root but goes on to "/", so this needs a machine with no
// plovet file in the temporary directory or above it.
TEST_F(PlovetFileTest, ReadPlovetFileWithoutAnyFileGivesNone) {
  auto got = ReadPlovetFile(sub);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_FALSE(got->has_value());
}

TEST_F(PlovetFileTest, WritePlovetFileWritesTheWorkingDirectoryFileOnly) {
  Put(root + "/.plovet", "parent");
  ASSERT_FALSE(WritePlovetFile("acme", "dev<1>", sub));
  EXPECT_EQ(ReadText(sub + "/.plovet"),
            "{\n  \"organization\": \"acme\",\n  \"plovet\": \"dev\\u003c1\\u003e\"\n}");
  // Only the owner's bits are compared, because the umask may take group and other bits away from
  // 0644.
  EXPECT_EQ(ModeOf(sub + "/.plovet") & 0600, 0600);
  EXPECT_EQ(ReadText(root + "/.plovet"), "parent");

  ASSERT_FALSE(RemovePlovetFile(sub));
  EXPECT_FALSE(fs::exists(sub + "/.plovet"));
  // The second removal finds nothing and must report that, not succeed silently or climb to the
  // file in root.
  base::Error again = RemovePlovetFile(sub);
  EXPECT_TRUE(base::IsNotExist(again)) << again.Message();

  // An organisation from a token in the environment has no name: the member is written empty.
  ASSERT_FALSE(WritePlovetFile("", "dev", sub));
  EXPECT_EQ(ReadText(sub + "/.plovet"), "{\n  \"organization\": \"\",\n  \"plovet\": \"dev\"\n}");
}

TEST_F(PlovetFileTest, WritePlovetFileInADirectoryTouchesOnlySelected) {
  fs::create_directories(sub + "/.plovet");
  Put(sub + "/.plovet/notes", "keep");
  // Since .plovet is a directory, the write goes to "selected" inside it. The file "notes" shows
  // that neither the write nor the removal touches its neighbours.
  ASSERT_FALSE(WritePlovetFile("acme", "dev", sub));
  auto got = ReadPlovetFile(sub);
  ASSERT_TRUE(got.ok() && got->has_value());
  EXPECT_EQ((*got)->path, sub + "/.plovet/selected");
  ASSERT_FALSE(RemovePlovetFile(sub));
  EXPECT_FALSE(fs::exists(sub + "/.plovet/selected"));
  EXPECT_EQ(ReadText(sub + "/.plovet/notes"), "keep");
}

TEST_F(PlovetFileTest, WritePlovetFileNeverFollowsALinkAtTheTarget) {
  std::string victim = root + "/victim";
  Put(victim, "precious");
  // A link as .plovet itself, and as .plovet/selected.
  fs::create_symlink(victim, sub + "/.plovet");
  // The link leads to a regular file, so the target remains .plovet itself and O_NOFOLLOW makes
  // the open fail. The victim is not even truncated, as that would happen only on a successful
  // open.
  EXPECT_TRUE(WritePlovetFile("acme", "dev", sub));
  // This removes the link, not the file it points to.
  fs::remove(sub + "/.plovet");
  fs::create_directories(sub + "/.plovet");
  fs::create_symlink(victim, sub + "/.plovet/selected");
  EXPECT_TRUE(WritePlovetFile("acme", "dev", sub));
  EXPECT_EQ(ReadText(victim), "precious");
}

TEST_F(PlovetFileTest, ReadPlovetFileReadsOnlyABoundedRegularFile) {
  // A valid file in the parent shows where the walk went on past the working directory's entry.
  Put(root + "/a/.plovet", R"({"organization": "acme", "plovet": "parent"})");
  const std::string at = sub + "/.plovet";
  const std::string valid = R"({"organization": "acme", "plovet": "here"})";
  fs::create_directories(root + "/elsewhere");
  Put(root + "/elsewhere/selected", valid);
  struct Case {
    const char* name;
    // A function, so that the entry comes into being only when its case runs; all cases use the
    // same path.
    std::function<void()> make;
    std::string want_path;    // the file read; empty: an error is wanted
    std::string want_plovet;  // or the error's text after "failed to read plovet file: "
  };
  // The limit is 64 * 1024 = 65536 bytes. Padding with spaces keeps the JSON valid, so only the
  // size separates the two limit cases. A dangling link counts as no file and the walk moves on to
  // the parent, whereas a FIFO or a device counts as found and ends the walk with an error.
  const Case cases[] = {
      {"regular file", [&] { Put(at, valid); }, at, "here"},
      {"exactly the limit", [&] { Put(at, valid + std::string(64 * 1024 - valid.size(), ' ')); },
       at, "here"},
      {"one byte beyond the limit",
       [&] { Put(at, valid + std::string(64 * 1024 + 1 - valid.size(), ' ')); }, "",
       "read " + at + ": file is larger than 65536 bytes"},
      {"link to an endless device", [&] { fs::create_symlink("/dev/zero", at); }, "",
       "read " + at + ": not a regular file"},
      {"FIFO without a writer", [&] { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, "",
       "read " + at + ": not a regular file"},
      {"link to a directory with selected",
       [&] { fs::create_directory_symlink(root + "/elsewhere", at); }, at + "/selected", "here"},
      {"dangling link", [&] { fs::create_symlink(root + "/missing", at); }, root + "/a/.plovet",
       "parent"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    auto got = ReadPlovetFile(sub);
    if (c.want_path.empty()) {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), "failed to read plovet file: " + c.want_plovet);
    } else {
      ASSERT_TRUE(got.ok()) << got.error().Message();
      ASSERT_TRUE(got->has_value());
      EXPECT_EQ((*got)->path, c.want_path);
      EXPECT_EQ((*got)->file.plovet, c.want_plovet);
    }
    // Clears the path for the next case. For a link only the link goes, so /dev/zero and the
    // "elsewhere" directory stay.
    fs::remove(at);
  }
}

TEST_F(PlovetFileTest, WriteAndReadAgreeOnALinkToADirectory) {
  fs::create_directories(root + "/shared");
  fs::create_directory_symlink(root + "/shared", sub + "/.plovet");
  ASSERT_FALSE(WritePlovetFile("acme", "dev", sub));
  // symlink_status does not follow links, so this proves that "selected" is a real file in the
  // shared directory.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root + "/shared/selected")));
  auto got = ReadPlovetFile(sub);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  ASSERT_TRUE(got->has_value());
  // The path is reported through the link, as the walk met it, not as root/shared/selected.
  EXPECT_EQ((*got)->path, sub + "/.plovet/selected");
  EXPECT_EQ((*got)->file.plovet, "dev");
  ASSERT_FALSE(RemovePlovetFile(sub));
  EXPECT_FALSE(fs::exists(root + "/shared/selected"));
  EXPECT_TRUE(fs::is_symlink(sub + "/.plovet"));
}

TEST(WorkingDir, KeepsTheLogicalPathThroughALink) {
  std::string tmpl = (fs::temp_directory_path() / "plovet-wd-XXXXXX").string();
  std::string root = ::mkdtemp(tmpl.data());
  fs::create_directories(root + "/real");
  fs::create_symlink(root + "/real", root + "/link");
  std::string old = fs::current_path().string();
  const char* old_pwd = std::getenv("PWD");
  // Copied because a later setenv may invalidate the pointer that getenv returned.
  std::string saved_pwd = old_pwd ? old_pwd : "";
  ASSERT_EQ(::chdir((root + "/link").c_str()), 0);
  ::setenv("PWD", (root + "/link").c_str(), 1);
  // PWD names the link and leads to the same device and inode as ".", so it is returned unchanged.
  auto wd = WorkingDir();
  ::setenv("PWD", "/nonexistent-dir", 1);
  // PWD cannot be resolved now, so the physical path from getcwd is used.
  auto fallback = WorkingDir();
  // The directory and PWD are restored before the checks, so that a failed assertion cannot leave
  // later tests in a removed directory.
  ASSERT_EQ(::chdir(old.c_str()), 0);
  ::setenv("PWD", saved_pwd.c_str(), 1);
  fs::remove_all(root);
  ASSERT_TRUE(wd.ok() && fallback.ok());
  EXPECT_EQ(*wd, root + "/link");
  // The temporary directory may itself lie behind a link, which getcwd resolves. As root is
  // already deleted and canonical needs an existing path, only its parent is resolved and the rest
  // is appended.
  EXPECT_EQ(*fallback, fs::canonical(fs::path(root).parent_path()).string() + "/" +
                           fs::path(root).filename().string() + "/real");
}

}  // namespace
}  // namespace plovet::config
