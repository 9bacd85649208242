// The remote file system against the stand-in's per-plovet directories and scripted answers.
#include "sdk/filesystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/client.h"
#include "sdk/stand_in_fixture.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::plovets {
namespace {

using fakeservice::JSONResponse;
using fakeservice::Response;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FilesystemTest : public StandInTest {
 protected:
  PlovetFS Fs(std::string dir = "/home/plovet") {
    return client_->PlovetWithOrg("box", nullptr)->FilesystemAt(std::move(dir));
  }
};
using PlovetFSWrite = FilesystemTest;
using PlovetFSStat = FilesystemTest;
using PlovetFSRead = FilesystemTest;
using PlovetFSConfinement = FilesystemTest;

std::string RandomBytes(std::size_t n) {
  std::mt19937 gen(42);
  std::string s(n, '\0');
  for (char& c : s) {
    c = static_cast<char>(gen() & 0xFF);
  }
  return s;
}

TEST_F(PlovetFSWrite, RoundTripsContentByteForByte) {
  std::string every_byte;
  for (int i = 0; i < 256; ++i) {
    every_byte += static_cast<char>(i);
  }
  struct Case {
    const char* name;
    std::string path;
    std::string data;
  };
  const Case cases[] = {
      {"every byte value", "bin/all.bin", every_byte},
      {"empty", "empty", ""},
      {"several MiB", "/tmp/big/blob", RandomBytes(5 * 1024 * 1024 + 7)},
  };
  PlovetFS fs = Fs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(fs.WriteFile(c.path, c.data, 0600));
    auto back = fs.ReadFile(c.path);
    ASSERT_TRUE(back.ok()) << back.error().Message();
    EXPECT_EQ(back->size(), c.data.size());
    EXPECT_TRUE(*back == c.data);
  }
  // Relative paths land under the working directory, absolute ones at the plovet's root.
  struct stat st {};
  EXPECT_EQ(::stat((state_->PlovetDir("box") + "/home/plovet/bin/all.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600U);
  EXPECT_EQ(::stat((state_->PlovetDir("box") + "/tmp/big/blob").c_str(), &st), 0);
}

TEST_F(PlovetFSWrite, SendsTheSortedQueryAndTheRawBody) {
  ASSERT_FALSE(client_->PlovetWithOrg("my box", nullptr)
                   ->FilesystemAt("/w d")
                   .WriteFileContext({}, "a/b c.txt", "hi", 0600));
  const auto r = service_.Requests().back();
  EXPECT_EQ(r.method, "PUT");
  EXPECT_EQ(r.target,
            "/v1/plovets/my%20box/fs/write?mkdirParents=true&mode=0600&path=a%2Fb+c.txt"
            "&workingDir=%2Fw+d");
  EXPECT_EQ(r.Header("Content-Type"), "application/octet-stream");
  EXPECT_EQ(r.Header("Authorization"), "Bearer svc-token");
  EXPECT_EQ(r.body, "hi");

  ASSERT_FALSE(Fs("").Stat("x").ok());
  EXPECT_EQ(service_.Requests().back().target, "/v1/plovets/box/fs/list?path=x&workingDir=");
}

TEST_F(PlovetFSWrite, FailsOnAnyOtherStatus) {
  struct Case {
    const char* name;
    Response answer;
    std::string want;
  };
  const Case cases[] = {
      {"201", {.status = 201}, ""},
      {"204", {.status = 204}, "write f: HTTP 204"},
      {"404", {.status = 404}, "write f: HTTP 404"},
      {"500 JSON", JSONResponse(500, R"({"error":"disk full","code":"x"})"), "write f: disk full"},
      {"500 empty error", JSONResponse(500, R"({"error":""})"), "write f: HTTP 500"},
      {"500 text", {.status = 500, .body = "oops"}, "write f: HTTP 500"},
  };
  PlovetFS fs = Fs();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.PushResponse("PUT", "/v1/plovets/*/fs/write", c.answer);
    const base::Error err = fs.WriteFile("f", "x", 0644);
    EXPECT_EQ(err ? err.Message() : "", c.want);
    if (err) {
      EXPECT_NE(base::As<PathError>(err), nullptr);
    }
  }
}

TEST_F(PlovetFSStat, DescribesTheFirstListedEntry) {
  PlovetFS fs = Fs();
  ASSERT_FALSE(fs.WriteFile("d/f.txt", "12345", 0640));
  auto info = fs.Stat("d/f.txt");
  ASSERT_TRUE(info.ok()) << info.error().Message();
  EXPECT_EQ(info->Name(), "f.txt");
  EXPECT_EQ(info->Size(), 5);
  EXPECT_EQ(info->Mode(), 0640U);
  EXPECT_FALSE(info->IsDir());
  EXPECT_FALSE(info->ModTime().IsZero());

  // A file's listing holds the file alone; a directory is described by its parent's entry.
  struct Case {
    const char* name;
    const char* ask;
    std::vector<std::string> listings;  // of the path, then of its parent
    std::string want_name;
    FileMode want_mode;
  };
  const Case cases[] = {
      {"trailing slash",
       "q/b",
       {R"({"entries":[{"name":"z"}]})",
        R"({"entries":[{"name":"a/b/","mode":"750","isDir":true},{"name":"z"}]})"},
       "b",
       kModeDir | 0750},
      {"empty name", ".", {R"({"entries":[{"name":"","mode":"644"}]})"}, ".", 0644},
      {"only slashes",
       "/",
       {R"({"entries":[{"name":"///","mode":"zz","isDir":true}]})"},
       "/",
       kModeDir | 0755},
      {"bad mode file", "f", {R"({"entries":[{"name":"f","mode":"9"}]})"}, "f", 0644},
      {"mode over 32 bits", "f", {R"({"entries":[{"name":"f","mode":"40000000000"}]})"}, "f", 0644},
      {"type bits kept",
       "f",
       {R"({"entries":[{"name":"f","mode":"20000000644"}]})"},
       "f",
       0x80000000U | 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& body : c.listings)
      service_.PushResponse("GET", "/v1/plovets/*/fs/list", JSONResponse(200, body));
    auto got = fs.Stat(c.ask);
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(got->Name(), c.want_name);
    EXPECT_EQ(got->Mode(), c.want_mode);
  }
}

TEST_F(PlovetFSStat, DescribesADirectoryItselfNotItsFirstEntry) {
  PlovetFS fs = Fs();
  ASSERT_FALSE(fs.WriteFile("d/sub/f.txt", "12345", 0640));
  const std::string home = state_->PlovetDir("box") + "/home/plovet";
  ASSERT_EQ(::chmod((home + "/d").c_str(), 0750), 0);
  ASSERT_EQ(::mkdir((home + "/empty").c_str(), 0700), 0);
  struct Case {
    const char* path;
    std::string want_name;
    FileMode want_mode;
    bool want_time;
  };
  const Case cases[] = {
      {"d", "d", kModeDir | 0750, true},       {"/home/plovet/d/", "d", kModeDir | 0750, true},
      {"d/sub", "sub", kModeDir | 0755, true}, {"empty", "empty", kModeDir | 0700, true},
      {"/", "/", kModeDir | 0755, false},      {"d/sub/f.txt", "f.txt", 0640, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto got = fs.Stat(c.path);
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(got->Name(), c.want_name);
    EXPECT_EQ(got->Mode(), c.want_mode);
    EXPECT_EQ(got->IsDir(), (c.want_mode & kModeDir) != 0);
    EXPECT_EQ(!got->ModTime().IsZero(), c.want_time);
    if (!got->IsDir()) {
      EXPECT_EQ(got->Size(), 5);
    }
  }
  EXPECT_TRUE(base::Is(fs.Stat("d/missing").error(), base::kNotExist));
}

// Whatever the service puts in "path" (the path as asked, resolved, relative to somewhere else,
// or nothing), a file and a directory are told apart by the entries' names and directory flags;
// a directory holding a single file of its own name is still a directory.
TEST_F(PlovetFSStat, TellsFilesFromDirectoriesWhateverPathSays) {
  const std::string file_entry =
      R"({"name":"notes.txt","path":"%E","size":7,"mode":"640","isDir":false})";
  const std::string child_entry =
      R"({"name":"a.txt","path":"%E/a.txt","size":1,"mode":"644","isDir":false})";
  const std::string same_name_child =
      R"({"name":"notes.txt","path":"%E/notes.txt","size":1,"mode":"644","isDir":false})";
  const std::string parent_file = R"({"path":"/home/plovet","entries":[)" + file_entry + "]}";
  const std::string parent_dir =
      R"({"path":"/home/plovet","entries":[{"name":"notes.txt","path":"%E","mode":"750",)"
      R"("isDir":true}]})";
  struct Form {
    const char* name;
    std::string list_path;  // the listing's own "path"; "-" leaves it out
    std::string entry_path;
  };
  const Form forms[] = {
      {"as asked", "notes.txt", "notes.txt"},
      {"resolved", "/home/plovet/notes.txt", "/home/plovet/notes.txt"},
      {"asked, entries resolved", "notes.txt", "/home/plovet/notes.txt"},
      {"resolved, entries as asked", "/home/plovet/notes.txt", "notes.txt"},
      {"relative elsewhere", "plovet/notes.txt", "../x/notes.txt"},
      {"missing", "-", ""},
  };
  auto fill = [](std::string text, const Form& f) {
    for (std::size_t at; (at = text.find("%E")) != std::string::npos;)
      text.replace(at, 2, f.entry_path);
    return text;
  };
  auto listing = [&](const Form& f, const std::string& entries) {
    const std::string path = f.list_path == "-" ? "" : R"("path":")" + f.list_path + R"(",)";
    return "{" + path + R"("entries":[)" + fill(entries, f) + "]}";
  };
  PlovetFS fs = Fs();
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    struct Case {
      const char* what;
      std::string listing;
      std::string parent;
      bool dir;
      FileMode mode;
    };
    const Case cases[] = {
        {"file", listing(f, file_entry), fill(parent_file, f), false, 0640},
        {"directory", listing(f, child_entry), fill(parent_dir, f), true, kModeDir | 0750},
        {"empty directory", listing(f, ""), fill(parent_dir, f), true, kModeDir | 0750},
        {"directory holding its namesake", listing(f, same_name_child), fill(parent_dir, f), true,
         kModeDir | 0750},
        {"file, parent unlistable", listing(f, file_entry), "", false, 0640},
        {"directory, parent unlistable", listing(f, child_entry), "", true, kModeDir | 0755},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      service_.PushResponse("GET", "/v1/plovets/*/fs/list", JSONResponse(200, c.listing));
      service_.PushResponse("GET", "/v1/plovets/*/fs/list",
                            c.parent.empty() ? JSONResponse(403, R"({"error":"denied"})")
                                             : JSONResponse(200, c.parent));
      auto got = fs.Stat("notes.txt");
      ASSERT_TRUE(got.ok()) << got.error().Message();
      EXPECT_EQ(got->IsDir(), c.dir);
      EXPECT_EQ(got->Name(), "notes.txt");
      EXPECT_EQ(got->Mode(), c.mode);
      if (!c.dir) {
        EXPECT_EQ(got->Size(), 7);
      }
    }
  }
}

TEST_F(PlovetFSStat, ReportsMissingPathsAndErrorAnswers) {
  struct Case {
    const char* name;
    std::optional<Response> answer;  // none: the stand-in's own answer
    std::string want;
    bool not_exist;
  };
  const Case cases[] = {
      {"missing on the stand-in", std::nullopt, "stat nope: file does not exist", true},
      {"empty listing", JSONResponse(200, R"({"entries":[]})"), "stat nope: file does not exist",
       true},
      {"403 JSON", JSONResponse(403, R"({"error":"denied"})"), "stat nope: denied", false},
      {"not JSON", Response{.status = 200, .body = "x"},
       "stat nope: invalid character 'x' looking for beginning of value", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) service_.PushResponse("GET", "/v1/plovets/*/fs/list", *c.answer);
    auto got = Fs().Stat("nope");
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message(), c.want);
    EXPECT_EQ(base::Is(got.error(), base::kNotExist), c.not_exist);
  }
}

TEST_F(PlovetFSStat, ReadDirKeepsTheServicesOrderAndNames) {
  PlovetFS fs = Fs("/");
  ASSERT_FALSE(fs.WriteFile("dir/b", "bb", 0644));
  ASSERT_FALSE(fs.WriteFile("dir/a", "a", 0644));
  ASSERT_FALSE(fs.WriteFile("dir/sub/c", "c", 0644));
  auto entries = fs.ReadDir("dir");
  ASSERT_TRUE(entries.ok()) << entries.error().Message();
  std::vector<std::string> names;
  for (const auto& e : *entries) {
    names.push_back(e.Name());
  }
  EXPECT_THAT(names, ElementsAre("a", "b", "sub"));
  EXPECT_TRUE((*entries)[2].IsDir());
  EXPECT_EQ((*entries)[2].Type(), kModeDir);
  EXPECT_EQ((*entries)[1].Info().Size(), 2);

  service_.PushResponse("GET", "/v1/plovets/*/fs/list",
                        JSONResponse(200, R"({"entries":[{"name":"z/"},{"name":"a"}]})"));
  entries = fs.ReadDir("x");
  ASSERT_TRUE(entries.ok());
  EXPECT_EQ((*entries)[0].Name(), "z/");
  EXPECT_EQ((*entries)[1].Name(), "a");
  service_.PushResponse("GET", "/v1/plovets/*/fs/list", JSONResponse(200, R"({"entries":[]})"));
  EXPECT_TRUE(fs.ReadDir("x")->empty());
  EXPECT_EQ(fs.ReadDir("missing").error().Message(), "readdir missing: file does not exist");
}

TEST_F(PlovetFSRead, HandlesEachAnswer) {
  struct Case {
    const char* name;
    Response answer;
    std::string want_body;
    std::string want_err;
  };
  const Case cases[] = {
      {"206 partial", {.status = 206, .body = "part"}, "part", ""},
      {"404", {.status = 404}, "", "read f: file does not exist"},
      {"500 JSON", JSONResponse(500, R"({"error":"io"})"), "", "read f: io"},
      {"cut body",
       {.status = 200, .body = "0123456789", .abort_mid_body = true},
       "01234",
       "unexpected EOF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.PushResponse("GET", "/v1/plovets/*/fs/read", c.answer);
    auto got = Fs().ReadFile("f");
    if (c.want_err.empty()) {
      ASSERT_TRUE(got.ok()) << got.error().Message();
      EXPECT_EQ(*got, c.want_body);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), c.want_err);
      // What arrived before the failure comes with it; the error itself stays unwrapped.
      const auto* partial = base::As<PartialReadError>(got.error());
      EXPECT_EQ(partial != nullptr ? partial->bytes : "", c.want_body);
      if (!c.want_body.empty()) {
        EXPECT_TRUE(base::Is(got.error(), base::kUnexpectedEOF));
      }
    }
  }
}

// Collects a streamed read.
class StringSink final : public FileSink {
 public:
  base::Error Begin() override {
    ++begins;
    return {};
  }
  base::Error Write(std::span<const char> piece) override {
    data.append(piece.data(), piece.size());
    return {};
  }
  int begins = 0;
  std::string data{};
};

TEST_F(PlovetFSWrite, StreamsFilesAndPipesOfAnySizeBothWays) {
  // Larger than any body the stand-in or the transport would hold whole.
  const std::string big = RandomBytes((65U << 20) + 3);
  char path[] = "/tmp/plovet-fs-stream-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ::unlink(path);
  ASSERT_EQ(::write(fd, big.data(), big.size()), static_cast<ssize_t>(big.size()));
  ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
  PlovetFS fs = Fs();
  auto sent = fs.WriteFileFromContext({}, "big.bin", fd, 0600);
  ::close(fd);
  ASSERT_TRUE(sent.ok()) << sent.error().Message();
  EXPECT_EQ(*sent, big.size());
  EXPECT_EQ(service_.Requests().back().Header("Content-Length"), std::to_string(big.size()));
  StringSink back;
  auto got = fs.ReadFileToContext({}, "big.bin", back);
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(*got, big.size());
  EXPECT_EQ(back.begins, 1);
  EXPECT_TRUE(back.data == big);

  // A pipe has no size: its bytes go as they come, to the end of its input.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  std::thread writer([&] {
    for (int i = 0; i < 3; ++i) {
      if (::write(pipe_fds[1], "piece ", 6) != 6) break;
    }
    ::close(pipe_fds[1]);
  });
  sent = fs.WriteFileFromContext({}, "from-pipe", pipe_fds[0], 0644);
  writer.join();
  ::close(pipe_fds[0]);
  ASSERT_TRUE(sent.ok()) << sent.error().Message();
  EXPECT_EQ(*fs.ReadFile("from-pipe"), "piece piece piece ");
}

TEST_F(PlovetFSRead, StreamedReadStartsTheSinkOnlyForTheFile) {
  struct Case {
    const char* name;
    std::optional<Response> answer;  // none: the stand-in's own answer for a missing file
    std::string want_err;
    int want_begins;
    std::string want_data;
  };
  const Case cases[] = {
      {"missing", std::nullopt, "read nope: file does not exist", 0, ""},
      {"500 JSON", JSONResponse(500, R"({"error":"io"})"), "read nope: io", 0, ""},
      {"cut body", Response{.status = 200, .body = "0123456789", .abort_mid_body = true},
       "read nope: the connection ended before the whole file arrived", 1, "01234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.answer) service_.PushResponse("GET", "/v1/plovets/*/fs/read", *c.answer);
    StringSink sink;
    auto got = Fs().ReadFileToContext({}, "nope", sink);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message(), c.want_err);
    EXPECT_EQ(sink.begins, c.want_begins);
    EXPECT_EQ(sink.data, c.want_data);
  }
}

TEST_F(PlovetFSConfinement, RefusesPathsThatLeaveThePlovetsDirectory) {
  // A secret beside the plovet's directory, and a link inside it that points there.
  const std::string root = state_->PlovetDir("box");
  { std::ofstream(state_->DataDir() + "/secret") << "s3cret"; }
  ASSERT_EQ(::symlink((state_->DataDir() + "/secret").c_str(), (root + "/link").c_str()), 0);
  ASSERT_EQ(::symlink("../", (root + "/up").c_str()), 0);

  PlovetFS fs = Fs("/");
  const std::string refused = ": path escapes the plovet's file system";
  EXPECT_EQ(fs.ReadFile("../secret").error().Message(), "read ../secret" + refused);
  EXPECT_EQ(fs.ReadFile("/../../secret").error().Message(), "read /../../secret" + refused);
  EXPECT_EQ(fs.ReadFile("link").error().Message(), "read link" + refused);
  EXPECT_EQ(fs.ReadFile("up/secret").error().Message(), "read up/secret" + refused);
  EXPECT_EQ(fs.Stat("..").error().Message(), "stat .." + refused);
  EXPECT_EQ(fs.WriteFile("../../escaped", "x", 0644).Message(), "write ../../escaped" + refused);
  EXPECT_EQ(fs.WriteFile("up/new/file", "x", 0644).Message(), "write up/new/file" + refused);
  EXPECT_EQ(Fs("/../..").WriteFile("x", "x", 0644).Message(), "write x" + refused);
  EXPECT_NE(::access((state_->DataDir() + "/new").c_str(), F_OK), 0);

  // A ".." that stays inside is fine.
  ASSERT_FALSE(fs.WriteFile("a/b/../c", "ok", 0644));
  EXPECT_EQ(*fs.ReadFile("a/c"), "ok");
}

TEST(PlovetFSURL, ReplacesTheBaseURLsPathAndKeepsItsQuery) {
  fakeservice::FakeService service;
  ASSERT_FALSE(service.Start());
  service.Handle("GET", "/v1/plovets/*/fs/read",
                 [](const fakeservice::Request&) { return Response{.status = 200, .body = "ok"}; });
  auto client = New("t", {WithBaseURL(service.BaseURL() + "/org/x?k=v"), WithDisableControl()});
  auto got = client->PlovetWithOrg("b", nullptr)->FilesystemAt("/").ReadFile("f");
  ASSERT_TRUE(got.ok()) << got.error().Message();
  EXPECT_EQ(service.Requests().back().target, "/v1/plovets/b/fs/read?k=v&path=f&workingDir=%2F");
  EXPECT_THAT(New("t", {WithBaseURL("::bad")})
                  ->PlovetWithOrg("b", nullptr)
                  ->FilesystemAt("")
                  .Stat("f")
                  .error()
                  .Message(),
              HasSubstr("stat f: parse"));
  EXPECT_EQ(client->PlovetWithOrg("b", nullptr)->FilesystemAt("").Remove("f").Message(),
            "remove f: operation not supported");
}

}  // namespace
}  // namespace plovet::plovets
