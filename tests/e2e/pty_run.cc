// e2e_pty: runs a command in a pseudo-terminal, plays a script of expected output and keys, and
// prints everything the command wrote.
//
//   e2e_pty [--cols N] [--rows N] [--timeout SECONDS]
//           [--expect TEXT | --send KEYS | --resize ROWSxCOLS]... -- CMD ARGS
//
// Steps run in order: --expect waits until the output since the previous match holds TEXT,
// --send types KEYS (\r, \n, \t, \e and \xNN are understood), --resize changes the terminal's
// size (the command's foreground group gets SIGWINCH). After the last step the output is
// read until the command ends. The exit status is the command's (128 + signal when killed); 124
// when a step or the end takes longer than the time-out (the command's process group is killed),
// 125 for a bad command line.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Step {
  bool expect = false;
  std::string text;
  // A --resize step: the new size.
  unsigned short rows = 0;
  unsigned short cols = 0;
};

std::string Unescape(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    const char c = s[++i];
    if (c == 'r') {
      out += '\r';
    } else if (c == 'n') {
      out += '\n';
    } else if (c == 't') {
      out += '\t';
    } else if (c == 'e') {
      out += '\x1b';
    } else if (c == 'x' && i + 2 < s.size() + 1) {
      out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

int Usage() {
  std::fputs(
      "usage: e2e_pty [--cols N] [--rows N] [--timeout S] [--expect T|--send K|--resize RxC]... "
      "-- CMD\n",
      stderr);
  return 125;
}

}  // namespace

int main(int argc, char** argv) {
  int cols = 80, rows = 24, timeout_s = 20;
  std::vector<Step> steps;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) return Usage();
    const std::string v = argv[++i];
    if (a == "--cols") {
      cols = std::atoi(v.c_str());
    } else if (a == "--rows") {
      rows = std::atoi(v.c_str());
    } else if (a == "--timeout") {
      timeout_s = std::atoi(v.c_str());
    } else if (a == "--expect") {
      steps.push_back({true, Unescape(v)});
    } else if (a == "--send") {
      steps.push_back({false, Unescape(v)});
    } else if (a == "--resize") {
      const auto x = v.find('x');
      if (x == std::string::npos) return Usage();
      steps.push_back({false, "", static_cast<unsigned short>(std::atoi(v.substr(0, x).c_str())),
                       static_cast<unsigned short>(std::atoi(v.substr(x + 1).c_str()))});
    } else {
      return Usage();
    }
  }
  if (i >= argc) return Usage();

  winsize ws{};
  ws.ws_col = static_cast<unsigned short>(cols);
  ws.ws_row = static_cast<unsigned short>(rows);
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid < 0) {
    std::perror("forkpty");
    return 125;
  }
  if (pid == 0) {
    ::execvp(argv[i], argv + i);
    std::perror("exec");
    ::_exit(127);
  }

  std::string out;
  std::size_t matched = 0;
  const auto deadline = [&] {
    return std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  };
  bool eof = false;
  // Reads what is there within `ms`; false at end of output.
  auto pump = [&](int ms) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return true;
    char buf[4096];
    const ssize_t n = ::read(master, buf, sizeof buf);
    if (n <= 0) {
      eof = true;
      return false;
    }
    out.append(buf, static_cast<std::size_t>(n));
    return true;
  };
  auto fail = [&](const char* what) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fprintf(stderr, "e2e_pty: timed out %s\n", what);
    return 124;
  };
  for (const Step& s : steps) {
    if (s.expect) {
      const auto until = deadline();
      while (out.find(s.text, matched) == std::string::npos) {
        if (eof || std::chrono::steady_clock::now() > until) {
          return fail(("waiting for \"" + s.text + "\"").c_str());
        }
        pump(50);
      }
      matched = out.find(s.text, matched) + s.text.size();
    } else if (s.rows != 0) {
      winsize size{};
      size.ws_row = s.rows;
      size.ws_col = s.cols;
      if (::ioctl(master, TIOCSWINSZ, &size) != 0) return fail("resizing");
    } else {
      if (::write(master, s.text.data(), s.text.size()) < 0) return fail("writing keys");
    }
  }
  const auto until = deadline();
  while (!eof) {
    if (std::chrono::steady_clock::now() > until) return fail("waiting for the end");
    pump(50);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  std::fwrite(out.data(), 1, out.size(), stdout);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}
