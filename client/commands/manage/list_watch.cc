// `plovet list --watch`: the live list view on the terminal, fed by the service's status stream.
#include <unistd.h>

#include <thread>

#include "client/commands/manage/list.h"
#include "client/commands/shared/resolve.h"
#include "client/format/api_messages.h"
#include "client/format/format.h"
#include "client/httpclient/httpclient.h"
#include "client/listview/watch.h"
#include "lib/base/url.h"
#include "lib/tui/key_source.h"
#include "lib/tui/program.h"
#include "lib/tui/terminal.h"

namespace plovet::commands {

base::Error WatchPlovets(const base::Context& ctx, GlobalContext& gctx,
                         const config::Organization& org, const std::string& prefix) {
  const base::Env& env = gctx.io.Env();
  const std::string base_url = format::GetPlovetsAPIURL(&org, env);
  std::shared_ptr<net::HttpClient> client;
  std::string token;
  if (IsLocalSocketOrg(&org)) {
    client = GetLocalSocketClient();
  } else {
    client = httpclient::New({});
    token = org.token;
    if (token.empty()) {
      auto t = org.GetToken(env);
      if (!t.ok()) return base::Wrap(t.error(), "failed to get auth token");
      token = *t;
    }
  }
  // The stream lasts as long as the service keeps it open.
  client->SetTimeout({});

  // Keys come from the terminal even when standard input is a pipe.
  auto keys = tui::OpenKeySource(gctx.io.in_fd);
  if (!keys.ok()) return keys.error();

  auto [stream_ctx, canceler] = base::WithCancel(ctx);
  std::string url = base_url + "/v1/plovets";
  if (!prefix.empty()) url += "?prefix=" + base::QueryEscape(prefix);
  // Room for 64 messages: a full queue means the view is behind and the reader waits.
  auto queue = std::make_shared<listview::MsgQueue>(64);
  std::thread reader([ctx = stream_ctx, req = listview::StreamRequest{url, token, client},
                      queue]() { listview::ReadPlovetStream(ctx, req, *queue); });

  const int out_fd = gctx.io.out_fd;
  listview::WatchViewOptions view;
  view.renderer =
      tui::DetectRenderer(out_fd, [&env](std::string_view name) { return env.Get(name); });
  view.color = format::ShouldUseColor(format::Output{.env = &env, .fd = out_fd});
  view.table_width = [out_fd]() {
    auto w = tui::GetWindowWidth(out_fd);
    return w.ok() ? *w : 80;
  };
  listview::WatchModel model(
      format::GetOrgDisplayName(org.name, org.url), queue, [c = canceler]() { c.Cancel(); }, view);
  tui::ProgramOptions po;
  po.input_fd = keys->fd();
  po.output_fd = out_fd;
  po.screen = tui::Screen::kAlternate;
  base::Error run = tui::RunProgram(ctx, model, po);

  // Every way out ends the stream: the reader's request or read fails, and a reader blocked on a
  // full queue is woken by closing it.
  canceler.Cancel();
  queue->Close();
  reader.join();
  if (run) return run;
  if (model.Err()) return model.Err();
  return {};
}

}  // namespace plovet::commands
