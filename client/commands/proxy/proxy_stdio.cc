// `plovet proxy -W [host]:port`: the process's standard input and output joined to one TCP
// address inside the plovet.
#include "client/commands/proxy/proxy_stdio.h"

#include <cerrno>
#include <memory>
#include <thread>

#include "client/commands/shared/resolve.h"
#include "lib/base/chan.h"
#include "lib/base/tuning.h"
#include "sdk/exec_io.h"
#include "sdk/linger.h"
#include "sdk/plovet.h"
#include "sdk/proxy_conn.h"

namespace plovet::commands {
namespace {

constexpr std::size_t kCopyBuffer = 32 * 1024;

}  // namespace

base::Error HandleProxyStdio(const base::Context& ctx, ProxyOptions& opts) {
  std::string target = opts.ForwardStdio;
  if (target.find(':') == std::string::npos) target = ":" + target;
  auto conn = opts.Plovet->ProxySocket(ctx, "tcp", target);
  if (!conn.ok()) return base::Wrap(conn.error(), "failed to establish proxy connection");
  std::shared_ptr<plovets::NetConn> stream = *conn;
  TrackPlovetUsage(opts.Tracker, *opts.Org, opts.Plovet->Name());

  // The input copy reads through the descriptor's shared reader, so it can be stopped and
  // joined: nothing of standard input is taken after the forwarding ended.
  std::shared_ptr<plovets::Reader> in = plovets::FdReader(opts.io->in_fd);
  std::shared_ptr<plovets::Writer> out = plovets::FdWriter(opts.io->out_fd);

  const base::CancelScope scope(ctx);
  auto close_on_end = scope.ctx().OnDone([stream] { (void)stream->Close(); });
  // One result per copy; the first decides.
  struct End {
    bool input = false;
    base::Error err{};
  };
  auto ends = std::make_shared<base::Chan<End>>(2);
  auto linger = std::make_shared<plovets::Linger>();

  std::thread input([stream, in, ends, linger] {
    std::string buf(kCopyBuffer, '\0');
    base::Error err;
    for (;;) {
      auto n = in->Read(buf.data(), buf.size());
      if (!n.ok()) {
        if (!base::Is(n.error(), base::kEOF)) {
          err = n.error();
        } else {
          // The answer still comes, until the plovet has been quiet for the linger; the close
          // then is the end of input the target sees. A broken stream shows in the output copy.
          (void)stream->CloseWrite();
          if (linger->Wait(base::GetTuning().proxy_linger)) (void)stream->Close();
        }
        break;
      }
      auto w = stream->Write(std::string_view(buf.data(), *n));
      if (!w.ok()) {
        err = w.error();
        break;
      }
    }
    (void)ends->Send(base::Context(), End{.input = true, .err = err});
  });
  std::thread output([stream, out, ends, linger] {
    std::string buf(kCopyBuffer, '\0');
    base::Error err;
    for (;;) {
      auto n = stream->Read(buf.data(), buf.size());
      if (!n.ok()) {
        // The linger's own close is an end, not a failure.
        if (!base::Is(n.error(), base::kEOF) && !linger->Expired()) err = n.error();
        break;
      }
      linger->BeginWrite();
      const base::Error werr = out->Write(std::string_view(buf.data(), *n));
      linger->EndWrite();
      if (werr) {
        // The reader of standard output went away: nothing more can be delivered, which is
        // an end, not a failure.
        if (!base::IsErrno(werr, EPIPE)) err = werr;
        break;
      }
    }
    linger->End();
    (void)ends->Send(base::Context(), End{.input = false, .err = err});
  });

  base::Error result;
  for (;;) {
    auto ready = base::Select(ctx, {ends.get()});
    if (!ready.ok()) {
      result = ready.error();
      break;
    }
    auto end = ends->TryRecv();
    if (!end) continue;
    if (end->err) {
      result = end->err;
      break;
    }
    // A clean end of standard input leaves the stream open for the answer.
    if (!end->input) break;
  }
  scope.Cancel();
  in->Stop();
  input.join();
  output.join();
  return result;
}

}  // namespace plovet::commands
