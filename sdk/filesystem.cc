// The remote file system over the service's file endpoints.
#include "sdk/filesystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <vector>

#include <fmt/core.h>

#include "lib/base/json.h"
#include "lib/base/url.h"
#include "lib/net/http_body_source.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/path_segment.h"
#include "sdk/plovet.h"

namespace plovet::plovets {
namespace {

inline constexpr base::Sentinel kUnsupported{"operation not supported"};

struct FsEntry {
  static constexpr std::string_view kJsonType = "fsEntry";
  std::string Name{};
  std::string Path{};
  std::int64_t Size = 0;
  std::string Mode{};
  std::string Type{};
  base::Time ModTime{};
  bool IsDir = false;
};

struct FsListResponse {
  static constexpr std::string_view kJsonType = "fsListResponse";
  std::string Path{};
  std::vector<FsEntry> Entries{};
};

void ReadJson(base::JsonReader& r, FsEntry& out) {
  r.Get("name", out.Name).Get("path", out.Path).Get("size", out.Size).Get("mode", out.Mode);
  r.Get("modTime", out.ModTime).Get("isDir", out.IsDir).Get("type", out.Type);
}

void ReadJson(base::JsonReader& r, FsListResponse& out) {
  r.Get("path", out.Path).Get("entries", out.Entries);
}

base::Error PathErr(std::string_view op, std::string_view path, base::Error cause) {
  return base::Make<PathError>(std::string(op), std::string(path), std::move(cause));
}

// The service's "error" text, else "HTTP <status>". A refused token reads as it does for every
// other call of the program: the service's answer as an APIError (its message).
base::Error AnswerCause(const net::Response& resp) {
  if (resp.status == 401) {
    return base::Error(ParseAPIError(resp, resp.body_error ? std::string() : resp.body));
  }
  if (!resp.body_error) {
    if (auto body = base::JsonParse(resp.body); body.ok() && body->is_object()) {
      if (auto it = body->find("error"); it != body->end() && it->is_string()) {
        if (const auto& text = it->get_ref<const std::string&>(); !text.empty()) {
          return base::New(text);
        }
      }
    }
  }
  return base::Errorf("HTTP {}", resp.status);
}

// The last element of a path: trailing slashes dropped, "." for nothing, "/" for only slashes.
std::string BaseName(std::string_view name) {
  if (name.empty()) return ".";
  while (name.size() > 1 && name.ends_with('/')) {
    name.remove_suffix(1);
  }
  if (name == "/") return "/";
  const auto slash = name.rfind('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

struct Call {
  std::string_view op;
  std::string_view endpoint;
  std::string_view method = "GET";
  // Whether the answer is a whole file, as large as the file is: no bound on its body.
  bool whole_file = false;
  // A body sent as it is read, and an answer taken as it arrives; neither is bounded by the
  // client's time-out, which would bound the size of a file.
  std::shared_ptr<net::BodySource> source{};
  bool stream = false;
};

// Each piece a streamed read hands on, and the most of an error answer that is kept.
constexpr std::size_t kPiece = std::size_t{256} * 1024;
constexpr std::size_t kMaxErrorBody = std::size_t{64} * 1024;

// Counts what the source it wraps gives.
class CountingSource final : public net::BodySource {
 public:
  explicit CountingSource(std::shared_ptr<net::BodySource> inner) : inner_(std::move(inner)) {}
  base::Result<std::size_t> TryRead(std::span<char> buf) override {
    auto n = inner_->TryRead(buf);
    if (n.ok()) count_ += *n;
    return n;
  }
  void SetWaker(std::function<void()> wake) override { inner_->SetWaker(std::move(wake)); }
  [[nodiscard]] std::optional<std::uint64_t> Size() const override { return inner_->Size(); }
  base::Error Rewind() override {
    base::Error err = inner_->Rewind();
    if (!err) count_ = 0;
    return err;
  }
  [[nodiscard]] std::uint64_t Count() const { return count_.load(); }

 private:
  std::shared_ptr<net::BodySource> inner_;
  std::atomic<std::uint64_t> count_{0};
};

}  // namespace

FileMode ParseMode(std::string_view text, bool is_dir) {
  std::uint64_t v = 0;
  bool ok = !text.empty();
  for (const char c : text) {
    if (c < '0' || c > '7') {
      ok = false;
      break;
    }
    v = v * 8 + static_cast<std::uint64_t>(c - '0');
    if (v > 0xFFFFFFFFU) {
      ok = false;
      break;
    }
  }
  if (!ok) return is_dir ? (kModeDir | 0755) : 0644;
  auto mode = static_cast<FileMode>(v);
  return is_dir ? (mode | kModeDir) : mode;
}

namespace {

// Sends one file request. The base URL's scheme, host, port and query stay; its path is replaced
// by the plovet's file endpoint, as for the plovet's WebSocket endpoints.
base::Result<net::Response> Send(const base::Context& ctx, const Client& client,
                                 std::string_view plovet, const Call& call, std::string_view name,
                                 std::string_view working_dir, base::Values extra,
                                 std::string body = {}) {
  auto url = base::ParseUrl(client.BaseURL());
  if (!url.ok()) return PathErr(call.op, name, url.error());
  auto seg = PathSegment("plovet name", plovet);
  if (!seg.ok()) return PathErr(call.op, name, seg.error());
  url->path = "/v1/plovets/" + *seg + std::string(call.endpoint);
  base::Values query = url->Query();
  for (const auto& [k, vs] : extra.map()) {
    for (const auto& v : vs) {
      query.Set(k, v);
    }
  }
  query.Set("path", name);
  query.Set("workingDir", working_dir);
  url->raw_query = query.Encode();

  net::Request req{.method = std::string(call.method), .url = url->String()};
  if (call.whole_file) req.max_body = 0;
  req.headers.Set("Authorization", "Bearer " + client.Token());
  if (call.method == "PUT") {
    req.headers.Set("Content-Type", "application/octet-stream");
    req.body = std::move(body);
    req.body_source = call.source;
  }
  req.stream = call.stream;
  if (call.source || call.stream) req.timeout = base::Clock::duration::zero();
  auto resp = client.HTTPClient()->Do(ctx, std::move(req));
  if (!resp.ok()) return PathErr(call.op, name, resp.error());
  return resp;
}

base::Result<FsListResponse> List(const base::Context& ctx, const Client& client,
                                  std::string_view plovet, std::string_view op,
                                  std::string_view name, std::string_view working_dir) {
  auto resp = Send(ctx, client, plovet, {.op = op, .endpoint = "/fs/list"}, name, working_dir, {});
  if (!resp.ok()) return resp.error();
  if (resp->status == 404) return PathErr(op, name, base::kNotExist);
  if (resp->status != 200) return PathErr(op, name, AnswerCause(*resp));
  if (resp->body_error) return PathErr(op, name, resp->body_error);
  FsListResponse list;
  if (base::Error err = base::DecodeJson(resp->body, list)) return PathErr(op, name, err);
  return list;
}

}  // namespace

namespace {

// The entry's mode, with the link bit for an entry the service calls a symbolic link (its
// permission bits are the link's own, not its target's).
FileMode EntryMode(const FsEntry& e) {
  const FileMode mode = ParseMode(e.Mode, e.IsDir);
  return e.Type == "symlink" ? mode | kModeSymlink : mode;
}

PlovetFileInfo Describe(const FsEntry& e) {
  return PlovetFileInfo(BaseName(e.Name), e.Size, EntryMode(e), e.ModTime, e.IsDir);
}

// The lexical parent of a path as asked ("." for a bare name, "/" for a name under the root),
// or nothing when the path has no parent that names it: the root, and paths ending in "." or
// "..", which are always directories.
std::optional<std::string> LexicalParent(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) {
    path.remove_suffix(1);
  }
  const std::string base = BaseName(path);
  if (path.empty() || base == "/" || base == "." || base == "..") return std::nullopt;
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// A listing of a file holds that one file, under its own name; anything else (several entries,
// none, a directory entry, another name) lists a directory's entries. Only the entries' "name"
// and "isDir" decide: the service's "path" may be the path as asked, resolved or missing.
const FsEntry* FileItself(const FsListResponse& list, std::string_view name) {
  if (list.Entries.size() != 1) return nullptr;
  const FsEntry& e = list.Entries.front();
  if (e.IsDir || BaseName(e.Name) != BaseName(name)) return nullptr;
  return &e;
}

}  // namespace

base::Result<PlovetFileInfo> PlovetFS::StatContext(const base::Context& ctx,
                                                   std::string_view name) {
  auto list = List(ctx, *client_, plovet_name_, "stat", name, working_dir_);
  if (!list.ok()) return list.error();
  const FsEntry* file = FileItself(*list, name);
  // The parent's listing holds the path's own entry: it tells a directory that holds one file
  // of its own name from that file, an empty directory from nothing, and gives a directory's
  // own mode and time. A parent that cannot be listed leaves the path as its own listing shows.
  const std::string base = BaseName(name);
  if (auto parent_path = LexicalParent(name)) {
    auto parent = List(ctx, *client_, plovet_name_, "stat", *parent_path, working_dir_);
    if (parent.ok()) {
      const FsEntry* own = nullptr;
      for (const FsEntry& e : parent->Entries) {
        if (BaseName(e.Name) == base) {
          own = &e;
          break;
        }
      }
      if (own != nullptr && own->IsDir) {
        PlovetFileInfo info = Describe(*own);
        return PlovetFileInfo(base, info.Size(), info.Mode(), info.ModTime(), true);
      }
      if (own == nullptr && file == nullptr && list->Entries.empty()) {
        return PathErr("stat", name, base::kNotExist);
      }
    }
  }
  if (file != nullptr) return Describe(*file);
  return PlovetFileInfo(base, 0, kModeDir | 0755, {}, true);
}

base::Result<std::vector<PlovetDirEntry>> PlovetFS::ReadDirContext(const base::Context& ctx,
                                                                   std::string_view name) {
  auto list = List(ctx, *client_, plovet_name_, "readdir", name, working_dir_);
  if (!list.ok()) return list.error();
  std::vector<PlovetDirEntry> out;
  out.reserve(list->Entries.size());
  for (const FsEntry& e : list->Entries) {
    const FileMode mode = EntryMode(e);
    out.emplace_back(e.Name, e.IsDir, mode,
                     PlovetFileInfo(e.Name, e.Size, mode, e.ModTime, e.IsDir));
  }
  return out;
}

base::Result<std::string> PlovetFS::ReadFileContext(const base::Context& ctx,
                                                    std::string_view name) {
  auto resp =
      Send(ctx, *client_, plovet_name_, {.op = "read", .endpoint = "/fs/read", .whole_file = true},
           name, working_dir_, {});
  if (!resp.ok()) return resp.error();
  if (resp->status == 200 || resp->status == 206) {
    if (resp->body_error) {
      return base::Error(
          std::make_shared<PartialReadError>(resp->body_error, std::move(resp->body)));
    }
    return std::move(resp->body);
  }
  if (resp->status == 404) return PathErr("read", name, base::kNotExist);
  return PathErr("read", name, AnswerCause(*resp));
}

base::Error PlovetFS::WriteFileContext(const base::Context& ctx, std::string_view name,
                                       std::string_view data, FileMode mode) {
  base::Values extra;
  extra.Set("mode", fmt::format("{:04o}", mode));
  extra.Set("mkdirParents", "true");
  auto resp =
      Send(ctx, *client_, plovet_name_, {.op = "write", .endpoint = "/fs/write", .method = "PUT"},
           name, working_dir_, std::move(extra), std::string(data));
  if (!resp.ok()) return resp.error();
  if (resp->status == 200 || resp->status == 201) return {};
  return PathErr("write", name, AnswerCause(*resp));
}

base::Result<std::uint64_t> PlovetFS::ReadFileToContext(const base::Context& ctx,
                                                        std::string_view name, FileSink& sink) {
  auto resp = Send(ctx, *client_, plovet_name_,
                   {.op = "read", .endpoint = "/fs/read", .stream = true}, name, working_dir_, {});
  if (!resp.ok()) return resp.error();
  const std::unique_ptr<net::BodyReader> body = std::move(resp->stream);
  std::vector<char> buf(kPiece);
  if (resp->status != 200 && resp->status != 206) {
    if (resp->status == 404) return PathErr("read", name, base::kNotExist);
    // Only the error answer's "error" text is wanted; a larger answer is not JSON of that kind.
    while (resp->body.size() <= kMaxErrorBody) {
      auto n = body->Read(ctx, buf);
      if (!n.ok()) {
        if (!base::Is(n.error(), base::kEOF)) resp->body_error = n.error();
        break;
      }
      resp->body.append(buf.data(), *n);
    }
    return PathErr("read", name, AnswerCause(*resp));
  }
  if (base::Error err = sink.Begin()) return err;
  std::uint64_t total = 0;
  for (;;) {
    auto n = body->Read(ctx, buf);
    if (!n.ok()) {
      if (base::Is(n.error(), base::kEOF)) break;
      if (base::Is(n.error(), base::kUnexpectedEOF)) {
        return PathErr(
            "read", name,
            base::WithCause("the connection ended before the whole file arrived", n.error()));
      }
      return PathErr("read", name, n.error());
    }
    if (base::Error err = sink.Write(std::span<const char>(buf.data(), *n))) return err;
    total += *n;
  }
  return total;
}

base::Result<std::uint64_t> PlovetFS::WriteFileFromContext(const base::Context& ctx,
                                                           std::string_view name, int fd,
                                                           FileMode mode) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return PathErr("write", name, base::FromErrno(errno));
  std::shared_ptr<net::BodySource> inner;
  if (S_ISREG(st.st_mode)) {
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    const off_t size = at < 0 ? st.st_size : std::max<off_t>(0, st.st_size - at);
    inner = net::NewFileBodySource(fd, static_cast<std::uint64_t>(size));
  } else {
    inner = net::NewFdBodySource(fd);
  }
  auto source = std::make_shared<CountingSource>(std::move(inner));
  base::Values extra;
  extra.Set("mode", fmt::format("{:04o}", mode));
  extra.Set("mkdirParents", "true");
  auto resp = Send(ctx, *client_, plovet_name_,
                   {.op = "write", .endpoint = "/fs/write", .method = "PUT", .source = source},
                   name, working_dir_, std::move(extra));
  if (!resp.ok()) return resp.error();
  if (resp->status == 200 || resp->status == 201) return source->Count();
  return PathErr("write", name, AnswerCause(*resp));
}

base::Result<PlovetFileInfo> PlovetFS::Stat(std::string_view name) {
  return StatContext(base::Context::Background(), name);
}
base::Result<std::vector<PlovetDirEntry>> PlovetFS::ReadDir(std::string_view name) {
  return ReadDirContext(base::Context::Background(), name);
}
base::Result<std::string> PlovetFS::ReadFile(std::string_view name) {
  return ReadFileContext(base::Context::Background(), name);
}
base::Error PlovetFS::WriteFile(std::string_view name, std::string_view data, FileMode mode) {
  return WriteFileContext(base::Context::Background(), name, data, mode);
}

base::Error PlovetFS::Chmod(std::string_view name, FileMode /*mode*/) {
  return PathErr("chmod", name, kUnsupported);
}
base::Error PlovetFS::ChmodContext(const base::Context& /*ctx*/, std::string_view name,
                                   FileMode /*mode*/) {
  return PathErr("chmod", name, kUnsupported);
}
base::Error PlovetFS::Copy(std::string_view src, std::string_view /*dst*/) {
  return PathErr("copy", src, kUnsupported);
}
base::Error PlovetFS::CopyContext(const base::Context& /*ctx*/, std::string_view src,
                                  std::string_view /*dst*/) {
  return PathErr("copy", src, kUnsupported);
}
base::Error PlovetFS::Mkdir(std::string_view name, FileMode /*mode*/) {
  return PathErr("mkdir", name, kUnsupported);
}
base::Error PlovetFS::MkdirAll(std::string_view name, FileMode /*mode*/) {
  return PathErr("mkdir", name, kUnsupported);
}
base::Result<std::unique_ptr<File>> PlovetFS::Open(std::string_view name) {
  return PathErr("open", name, kUnsupported);
}
base::Error PlovetFS::Remove(std::string_view name) {
  return PathErr("remove", name, kUnsupported);
}
base::Error PlovetFS::RemoveAll(std::string_view name) {
  return PathErr("remove", name, kUnsupported);
}
base::Error PlovetFS::RemoveAllContext(const base::Context& /*ctx*/, std::string_view name) {
  return PathErr("remove", name, kUnsupported);
}
base::Error PlovetFS::RemoveContext(const base::Context& /*ctx*/, std::string_view name) {
  return PathErr("remove", name, kUnsupported);
}
base::Error PlovetFS::Rename(std::string_view old_name, std::string_view /*new_name*/) {
  return PathErr("rename", old_name, kUnsupported);
}

}  // namespace plovet::plovets
