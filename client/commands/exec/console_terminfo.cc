// The local terminal's description for the console: found through infocmp and tic or in the
// local terminfo databases.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <fmt/format.h>

#include "client/commands/exec/console.h"
#include "lib/base/atomicfile.h"
#include "lib/base/child_process.h"

namespace plovet::commands {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> ReadWhole(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  auto data = base::ReadFile(path.string());
  if (!data.ok()) return std::nullopt;
  return std::move(*data);
}

// The entry of `term` under `dir`: the letter layout (x/xterm), then the hexadecimal one
// (78/xterm).
std::optional<std::string> ReadEntry(const fs::path& dir, const std::string& term) {
  if (auto data = ReadWhole(dir / term.substr(0, 1) / term)) return data;
  const auto first = static_cast<unsigned char>(term[0]);
  return ReadWhole(dir / fmt::format("{:02x}", first) / term);
}

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }
  void Close() {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
};

bool MakePipe(Fd& r, Fd& w) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return false;
  r.fd = p[0];
  w.fd = p[1];
  return true;
}

// Standard output of `argv` (with TERM set to `term`), or nothing when it fails or says nothing.
std::optional<std::string> Capture(const std::vector<std::string>& argv, const std::string& term,
                                   const base::Env& env) {
  Fd r, w;
  if (!MakePipe(r, w)) return std::nullopt;
  auto child = base::Spawn(base::SpawnOptions{.argv = argv,
                                              .extra_env = {"TERM=" + term},
                                              .stdin_fd = base::kDevNull,
                                              .stdout_fd = w.fd,
                                              .stderr_fd = base::kDevNull,
                                              .env = &env});
  w.Close();
  if (!child.ok()) return std::nullopt;
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(r.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  auto status = child->Wait();
  if (!status.ok() || *status != 0 || out.empty()) return std::nullopt;
  return out;
}

// Runs `argv` with `input` on its standard input; whether it ended with status 0.
bool Feed(const std::vector<std::string>& argv, std::string_view input, const base::Env& env) {
  Fd r, w;
  if (!MakePipe(r, w)) return false;
  auto child = base::Spawn(base::SpawnOptions{.argv = argv,
                                              .stdin_fd = r.fd,
                                              .stdout_fd = base::kDevNull,
                                              .stderr_fd = base::kDevNull,
                                              .env = &env});
  r.Close();
  if (!child.ok()) return false;
  while (!input.empty()) {
    const ssize_t n = ::write(w.fd, input.data(), input.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the child stopped reading; its status tells
    input.remove_prefix(static_cast<std::size_t>(n));
  }
  w.Close();
  auto status = child->Wait();
  return status.ok() && *status == 0;
}

}  // namespace

bool IsValidTermName(std::string_view term) {
  if (term.empty() || term.size() > 64) return false;
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (!alnum(term[0])) return false;
  for (const char c : term) {
    if (!alnum(c) && c != '.' && c != '_' && c != '+' && c != '-') return false;
  }
  return true;
}

std::optional<std::string> GetTerminfoViaInfocmp(const std::string& term, const base::Env& env) {
  if (!IsValidTermName(term)) return std::nullopt;
  auto source = Capture({"infocmp", "-x"}, term, env);
  if (!source) return std::nullopt;
  std::error_code ec;
  std::string templ = (fs::temp_directory_path(ec) / "terminfo-XXXXXX").string();
  if (ec || ::mkdtemp(templ.data()) == nullptr) return std::nullopt;
  struct RemoveAll {
    fs::path dir;
    ~RemoveAll() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } remove{templ};
  if (!Feed({"tic", "-x", "-o", templ, "-"}, *source, env)) return std::nullopt;
  return ReadEntry(templ, term);
}

std::optional<TerminfoData> GetTerminfoData(const base::Env& env, const InfocmpFunc& infocmp) {
  const std::string term = env.Lookup("TERM").value_or("");
  if (term.empty() || !IsValidTermName(term)) return std::nullopt;
  auto compiled = infocmp ? infocmp(term, env) : GetTerminfoViaInfocmp(term, env);
  if (compiled) return TerminfoData{.entry = std::move(*compiled), .term = term};

  std::vector<fs::path> dirs;
  if (auto d = env.Lookup("TERMINFO"); d && !d->empty()) dirs.emplace_back(*d);
  if (auto list = env.Lookup("TERMINFO_DIRS")) {
    std::string_view rest = *list;
    while (true) {
      const auto colon = rest.find(':');
      const std::string_view part = rest.substr(0, colon);
      if (!part.empty()) dirs.emplace_back(std::string(part));
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  dirs.emplace_back(fs::path(env.Lookup("HOME").value_or("")) / ".terminfo");
  for (const char* d : {"/usr/share/terminfo", "/lib/terminfo", "/etc/terminfo"})
    dirs.emplace_back(d);
  for (const auto& dir : dirs) {
    if (auto entry = ReadEntry(dir, term))
      return TerminfoData{.entry = std::move(*entry), .term = term};
  }
  return std::nullopt;
}

}  // namespace plovet::commands
