// api: an authenticated call to the service API through the user's curl. The bearer header
// reaches curl through a pipe on descriptor 3, never through its arguments or environment.
#include "client/commands/files/api.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/config/plovet_file.h"
#include "client/format/api_messages.h"
#include "client/format/format.h"
#include "lib/base/child_process.h"
#include "lib/base/log.h"

namespace plovet::commands {

ApiWords SplitApiWords(const std::vector<std::string>& words) {
  ApiWords out;
  std::size_t i = 0;
  while (i < words.size()) {
    const std::string& w = words[i];
    if (w == "-s" || w == "--plovet" || w == "-o" || w == "--org") {
      i += 2;
      continue;
    }
    if (w == "--") {
      ++i;
    } else {
      ++i;
      if (i < words.size()) {
        if (words[i] == "--") {
          ++i;
        } else {
          out.deprecated_order = true;
        }
      }
    }
    break;
  }
  i = std::min(i, words.size());
  out.leading.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(i));
  out.rest.assign(words.begin() + static_cast<std::ptrdiff_t>(i), words.end());
  return out;
}

base::Result<std::string> ApiURL(const config::Organization* org, const std::string& plovet,
                                 std::string path, const base::Env& env) {
  const std::string base = format::GetPlovetsAPIURL(org, env);
  if (path.size() >= 12 && path.starts_with("/v1/plovets/")) return base + path;
  if (!plovet.empty()) return format::BuildPlovetProxyURL(org, plovet, path, env);
  if (!path.starts_with('/')) path.insert(0, "/");
  if (path == "/v1" || path.starts_with("/v1/")) return base + path;
  return base + "/v1" + path;
}

namespace {

// A pipe holding the header line, its write end closed; the read end at a descriptor above the
// standard ones and close-on-exec, so only the mapping to 3 in curl inherits it.
base::Result<int> HeaderPipe(const std::string& line) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return base::Wrap(base::FromErrno(errno), "pipe");
  const int high = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 10);
  const int dup_errno = errno;
  ::close(fds[0]);
  if (high < 0) {
    ::close(fds[1]);
    return base::Wrap(base::FromErrno(dup_errno), "pipe");
  }
  // Written before curl starts: a line that does not fit the pipe at once is refused instead
  // of blocking forever.
  (void)::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const ssize_t n = ::write(fds[1], line.data(), line.size());
  const int write_errno = errno;
  ::close(fds[1]);
  if (n != static_cast<ssize_t>(line.size())) {
    ::close(high);
    return n < 0 ? base::Wrap(base::FromErrno(write_errno), "writing the header")
                 : base::New("writing the header: token too long");
  }
  return high;
}

base::Error RunApi(cli::Command& cmd, GlobalContext& gctx, const std::string& path,
                   const std::vector<std::string>& curl_args) {
  auto org = GetOrganization(cmd.Context(), gctx, gctx.org_override);
  if (!org.ok()) return org.error();
  const format::Output err_out{.env = &gctx.io.Env(), .fd = gctx.io.err_fd};
  const std::string display = format::GetOrgDisplayName(org->name, org->url);

  std::string plovet = gctx.plovet_override;
  if (plovet.empty()) {
    auto found = config::ReadPlovetFile();
    if (found.ok() && found->has_value() && !(*found)->file.plovet.empty()) {
      plovet = (*found)->file.plovet;
      cmd.Err() << "Using " << (display.empty() ? "" : format::Org(display, err_out) + " ")
                << format::Plovet(plovet, err_out) << " (from "
                << format::Subtle((*found)->path, err_out) << ")\n";
    }
  }

  const bool socket = IsLocalSocketOrg(&*org);
  std::string token;
  if (!socket) {
    auto t = org->GetToken(gctx.io.Env());
    if (!t.ok()) return base::Wrap(t.error(), "Failed to get auth token");
    token = *t;
    // A line break would let the token add header lines of its own.
    if (token.find_first_of("\r\n") != std::string::npos) {
      return base::New("Failed to get auth token: the token contains a line break");
    }
  }

  auto built = ApiURL(&*org, plovet, path, gctx.io.Env());
  if (!built.ok()) return built.error();
  const std::string url = std::move(*built);
  auto curl = base::FindProgram("curl", gctx.io.Env());
  if (!curl.ok())
    return base::New("curl is not installed. Please install curl to use this command.");

  base::SpawnOptions spawn;
  spawn.argv = {*curl};
  int header_fd = -1;
  if (socket) {
    // Inside a plovet the local socket is the API; it needs no token.
    spawn.argv.insert(spawn.argv.end(), {"--unix-socket", "/.plovet/api.sock"});
  } else {
    auto fd = HeaderPipe("Authorization: Bearer " + token + "\n");
    if (!fd.ok()) return fd.error();
    header_fd = *fd;
    spawn.argv.insert(spawn.argv.end(), {"-H", "@/dev/fd/3"});
    spawn.inherit_fds.emplace_back(header_fd, 3);
  }
  spawn.argv.push_back(url);
  spawn.argv.insert(spawn.argv.end(), curl_args.begin(), curl_args.end());
  spawn.stdin_fd = gctx.io.in_fd;
  spawn.stdout_fd = gctx.io.out_fd;
  spawn.stderr_fd = gctx.io.err_fd;
  spawn.env = &gctx.io.Env();
  // The token of a stateless organisation lives in the environment; curl needs none of it.
  spawn.unset_env = {"PLOVET_TOKEN"};

  // An organisation from a token in the environment has no name: the line names what it can.
  std::string target = display.empty() ? std::string() : format::Org(display, err_out);
  if (!plovet.empty()) target += (target.empty() ? "" : " ") + format::Plovet(plovet, err_out);
  if (!target.empty()) cmd.Err() << "Calling API: " << target << "\n";
  cmd.Err() << "URL: " << url << "\n\n";
  cmd.Err().flush();

  auto child = base::Spawn(spawn);
  if (header_fd >= 0) ::close(header_fd);
  if (!child.ok()) return base::Wrap(child.error(), "running curl");
  int signal = 0;
  auto status = child->Wait(&signal);
  if (base::Error err = cmd.Context().Err()) return err;
  if (!status.ok()) return base::Wrap(status.error(), "running curl");
  if (signal != 0) return NewExitError(-1);
  if (*status != 0) return NewExitError(*status);
  return {};
}

}  // namespace

std::unique_ptr<cli::Command> NewCmdApi(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("api [flags] <path> -- [curl options]",
                                            "Make authenticated API calls with curl");
  WithPlovetFlags(*cmd, gctx);
  cmd->disable_flag_parsing = true;
  cmd->run = [&gctx](cli::Command& c, const cli::Args& words) -> base::Error {
    const ApiWords split = SplitApiWords(words);
    if (split.deprecated_order) {
      c.Err() << "Warning: passing flags to curl without \"--\" is deprecated\n";
    }
    if (base::Error err = c.ParseFlags(split.leading)) return err;
    std::vector<std::string> args = c.ParsedArgs();
    args.insert(args.end(), split.rest.begin(), split.rest.end());
    if (args.empty()) return NewUsageError("api requires a path argument");
    return RunApi(c, gctx, args.front(), std::vector<std::string>(args.begin() + 1, args.end()));
  };
  return cmd;
}

}  // namespace plovet::commands
