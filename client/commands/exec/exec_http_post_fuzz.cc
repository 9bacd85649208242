// Fuzz target for the answer of the HTTP POST exec mode: a chunked body of arbitrary bytes,
// arriving in arbitrary pieces, split into frames and applied. Nothing may crash; the frames,
// the error and the end do not depend on how the bytes were split, and applying the frames never
// yields more output than they carry.
//
// Input: byte 0 chooses the piece sizes; the rest is the raw body.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "client/commands/exec/exec_http_post.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using plovet::commands::ChunkedFrameReader;
  if (size == 0) return 0;
  const std::uint8_t plan = data[0];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);

  ChunkedFrameReader whole;
  std::vector<std::string> frames;
  const bool failed = static_cast<bool>(whole.Feed(body, frames));

  ChunkedFrameReader pieces;
  std::vector<std::string> piece_frames;
  bool piece_failed = false;
  unsigned step = 0;
  for (std::size_t at = 0; at < body.size() && !piece_failed;) {
    const std::size_t n = 1 + ((plan >> (step++ % 5)) & 0x7);
    piece_failed = static_cast<bool>(pieces.Feed(body.substr(at, n), piece_frames));
    at += n;
  }
  if (failed != piece_failed || frames != piece_frames) std::abort();
  if (!failed && whole.Done() != pieces.Done()) std::abort();

  std::size_t carried = 0;
  plovet::commands::ExecFrameResult out;
  for (const std::string& f : frames) {
    carried += f.size();
    if (plovet::commands::ApplyExecFrame(f, out)) break;
  }
  if (out.Stdout.size() + out.Stderr.size() > carried) std::abort();
  if (out.ExitStatus && (*out.ExitStatus < 0 || *out.ExitStatus > 255)) std::abort();
  return 0;
}
