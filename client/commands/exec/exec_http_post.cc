// URL and answer framing of the HTTP POST exec mode.
#include "client/commands/exec/exec_http_post.h"

#include <cerrno>
#include <charconv>
#include <utility>

#include "lib/base/url.h"
#include "lib/tui/terminal.h"
#include "sdk/cmd.h"
#include "sdk/path_segment.h"

namespace plovet::commands {
namespace {

// Limits a size or trailer line, its "\r" included. It is checked even before the newline arrives,
// so an unending line cannot pile up over many Feed calls.
constexpr std::size_t kMaxSizeLine = 1024;

base::Error Malformed() {
  return base::New("malformed chunked encoding");
}

}  // namespace

// Builds on the base URL's host and existing query, but replaces its path. Args {"ls", "-l"} add
// cmd=ls, cmd=-l and path=ls: the program name is sent twice, once as the first argument and once
// as the path.
base::Result<std::string> ExecHTTPPostURL(std::string_view base_url, std::string_view plovet_name,
                                          const ExecHTTPPostRequest& req) {
  if (req.Args.empty()) return base::New("no command provided");
  while (!base_url.empty() && base_url.back() == '/')
    base_url.remove_suffix(1);
  auto url = base::ParseUrl(base_url);
  if (!url.ok()) return url.error();
  auto segment = plovets::PathSegment("plovet name", plovet_name);
  if (!segment.ok()) return segment.error();
  url->path = "/v1/plovets/" + *segment + "/exec";
  base::Values q = url->Query();
  for (const auto& a : req.Args)
    q.Add("cmd", a);
  q.Add("path", req.Args.front());
  for (const auto& e : req.Env)
    q.Add("env", e);
  if (!req.WorkingDir.empty()) q.Add("dir", req.WorkingDir);
  if (req.HasStdin) q.Add("stdin", "true");
  url->raw_query = q.Encode();
  return url->String();
}

// Drops the part that carries the command and the environment values. Without a "?" find gives
// npos and the whole URL is kept.
std::string WithoutQuery(std::string_view url) {
  return std::string(url.substr(0, url.find('?')));
}

// Data may be cut at any byte, as state_, line_, chunk_ and remaining_ carry over between calls.
// "3\r\n\x01hi\r\n0\r\n\r\n" gives one frame, "\x01hi", and ends in kDone. Frames completed before
// an error stay in `frames`.
base::Error ChunkedFrameReader::Feed(std::string_view data, std::vector<std::string>& frames) {
  std::size_t i = 0;
  while (i < data.size()) {
    switch (state_) {
      case State::kSize:
      case State::kTrailer: {
        const auto nl = data.find('\n', i);
        line_.append(data.substr(i, nl == std::string_view::npos ? data.size() - i : nl - i));
        if (line_.size() > kMaxSizeLine) return Malformed();
        // The partial line stays in line_ and is completed by the next call.
        if (nl == std::string_view::npos) return {};
        i = nl + 1;
        if (line_.empty() || line_.back() != '\r') return Malformed();
        line_.pop_back();
        if (state_ == State::kTrailer) {
          // Trailer fields end at an empty line.
          if (line_.empty()) state_ = State::kDone;
          line_.clear();
          break;
        }
        std::string_view size = line_;
        size = size.substr(0, size.find(';'));  // chunk extensions are ignored
        std::uint64_t n = 0;
        const auto [end, ec] = std::from_chars(size.data(), size.data() + size.size(), n, 16);
        // The whole field must be hexadecimal: "1a;x=y" gives 26, while "1a " with a trailing
        // space, an empty size or a number beyond 64 bits is malformed.
        if (size.empty() || ec != std::errc() || end != size.data() + size.size()) {
          return Malformed();
        }
        line_.clear();
        if (n == 0) {
          state_ = State::kTrailer;
        } else {
          remaining_ = n;
          chunk_.clear();
          state_ = State::kData;
        }
        break;
      }
      case State::kData: {
        const std::size_t take =
            static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, data.size() - i));
        chunk_.append(data.substr(i, take));
        remaining_ -= take;
        i += take;
        if (remaining_ == 0) {
          frames.push_back(std::move(chunk_));
          // A moved-from string has an unspecified value, so it is emptied explicitly.
          chunk_.clear();
          state_ = State::kDataEnd;
        }
        break;
      }
      case State::kDataEnd:
        // Taken byte by byte because "\r" and "\n" may come in different calls.
        line_.push_back(data[i++]);
        if (line_.size() == 2) {
          if (line_ != "\r\n") return Malformed();
          line_.clear();
          state_ = State::kSize;
        }
        break;
      case State::kDone:
        return base::New("unexpected data after the end of the chunked body");
    }
  }
  return {};
}

// The first byte selects the stream and any value besides 1 and 3 counts as stderr. The status
// byte is read unsigned, so 200 stays 200; an exit frame without one gives 255.
base::Error ApplyExecFrame(std::string_view frame, ExecFrameResult& out) {
  if (frame.empty()) return {};
  const auto stream = static_cast<unsigned char>(frame[0]);
  const std::string_view payload = frame.substr(1);
  switch (stream) {
    case 1:
      out.Stdout.append(payload);
      break;
    case 3:
      if (payload.size() > 1) {
        return base::New("protocol error: exit frame holds more than the exit status");
      }
      out.ExitStatus = payload.empty() ? 255 : static_cast<unsigned char>(payload[0]);
      break;
    default:
      out.Stderr.append(payload);
      break;
  }
  return {};
}

base::Error ExecFrameWriter::Frame(std::string_view frame) {
  // A frame after the held one: that one was output after all.
  if (base::Error err = Flush()) return err;
  ExecFrameResult r;
  if (base::Error err = ApplyExecFrame(frame, r)) return err;
  if (r.ExitStatus) exit_ = r.ExitStatus;
  for (const auto& [fd, data] : {std::pair{out_fd_, std::string_view(r.Stdout)},
                                 std::pair{err_fd_, std::string_view(r.Stderr)}}) {
    // Output ending in \x03 and one more byte, such as "hi\x03\x00", could be an exit frame merged
    // into the chunk. It is held until a later frame or End settles what it was.
    if (data.size() >= 2 && data[data.size() - 2] == '\x03') {
      held_ = std::string(data);
      held_fd_ = fd;
    } else if (!data.empty()) {
      if (base::Error err = Put(fd, data)) return err;
    }
  }
  return {};
}

// A separate exit frame proves that held data was plain output, so it is written first. Without
// one, held data means merged frames; it stays held, and Fail can still write it.
base::Result<int> ExecFrameWriter::End() {
  if (exit_) {
    if (base::Error err = Flush()) return err;
    return *exit_;
  }
  if (!held_.empty()) {
    return base::New(
        "protocol error: several frames came in one chunk (the exit status inside an output "
        "chunk), so the output cannot be told apart");
  }
  return base::New("no exit frame received");
}

void ExecFrameWriter::Fail() {
  (void)Flush();
}

base::Error ExecFrameWriter::Flush() {
  if (held_.empty()) return {};
  // Emptied before the write, so a failed write is not tried again by a later Flush.
  const std::string held = std::exchange(held_, {});
  return Put(held_fd_, held);
}

base::Error ExecFrameWriter::Put(int fd, std::string_view data) {
  // Output that cannot be written ends the answer, as it ends a session over WebSockets.
  const base::Error err = tui::WriteAll(fd, data);
  if (!err) return {};
  // A vanished reader gets its own error, distinct from other write failures, which name the
  // stream they hit.
  if (base::IsErrno(err, EPIPE)) return plovets::kOutputClosed;
  return base::Make<plovets::OutputError>(fd == out_fd_ ? "stdout" : "stderr", err);
}

}  // namespace plovet::commands
