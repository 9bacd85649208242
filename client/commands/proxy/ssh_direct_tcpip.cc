// A direct-tcpip channel: the stream to an address inside the plovet and its two copies.
#include "client/commands/proxy/ssh_direct_tcpip.h"

#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "lib/base/log.h"
#include "lib/base/tuning.h"
#include "sdk/linger.h"
#include "sdk/plovet.h"
#include "sdk/proxy_conn.h"

namespace plovet::commands::proxyssh {

void ServeDirectTCPIP(const base::Context& ctx, plovets::Plovet& plovet,
                      const std::shared_ptr<ChannelIO>& io, const std::string& addr) {
  auto conn = plovet.ProxySocket(ctx, "tcp", addr);
  if (!conn.ok()) {
    base::Log(base::LogLevel::kError, "Failed to open direct-tcpip connection",
              {{"addr", addr}, {"error", conn.error().Message()}});
    io->Finish(std::nullopt);
    return;
  }
  std::shared_ptr<plovets::NetConn> stream = *conn;
  base::Log(base::LogLevel::kInfo, "Started direct-tcpip session", {{"addr", addr}});
  auto hook = ctx.OnDone([stream, io] {
    (void)stream->Close();
    io->MarkClosed();
  });
  auto reader = std::make_shared<ChannelReader>(io);
  // The client's close of the channel ends a linger at once.
  auto linger = std::make_shared<plovets::Linger>();
  io->OnClosed([linger] { linger->Cut(); });
  std::thread up([stream, reader, linger] {
    char buf[kChunk];
    for (;;) {
      auto n = reader->Read(buf, sizeof buf);
      if (!n.ok()) {
        // The answer still comes back after the client's end of input, until the plovet has
        // been quiet for the linger; the close then is the end of input the target sees.
        if (reader->EndOfInput()) {
          (void)stream->CloseWrite();
          if (!linger->Wait(base::GetTuning().proxy_linger)) return;
        }
        break;
      }
      if (!stream->Write(std::string_view(buf, *n)).ok()) break;
    }
    (void)stream->Close();
  });
  ChannelWriter writer(io, 0);
  char buf[kChunk];
  for (;;) {
    auto n = stream->Read(buf, sizeof buf);
    if (!n.ok()) break;
    linger->BeginWrite();
    const base::Error err = writer.Write(std::string_view(buf, *n));
    linger->EndWrite();
    if (err) break;
  }
  linger->End();
  io->Finish(std::nullopt);
  // The channel's end (sent by the owner) ends the upward copy; so does the stream's.
  (void)stream->Close();
  {
    std::unique_lock lock(io->mu);
    io->cv.wait(lock, [&] { return io->closed; });
  }
  reader->Stop();
  up.join();
}

}  // namespace plovet::commands::proxyssh
