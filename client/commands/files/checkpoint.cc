// The checkpoint group (create, list, info, restore, delete) and the top-level restore: the
// progress streams of creation and restore shown as they arrive, the listing table, and the
// deletion request.
#include "client/commands/files/checkpoint.h"

#include <chrono>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/format/api_messages.h"
#include "client/format/format.h"
#include "client/httpclient/httpclient.h"
#include "lib/base/duration.h"
#include "lib/base/log.h"
#include "lib/base/trim.h"
#include "lib/base/utf8.h"
#include "lib/tui/visible.h"
#include "sdk/client.h"
#include "sdk/path_segment.h"

namespace plovet::commands {
namespace {

// What every checkpoint command acts on.
struct Target {
  std::shared_ptr<config::Organization> org{};
  std::shared_ptr<plovets::Plovet> plovet{};
};

base::Result<Target> ResolveTarget(cli::Command& cmd, GlobalContext& gctx) {
  auto r = GetOrgClientAndPlovet(cmd.Context(), gctx, "", "");
  if (!r.ok()) return r.error();
  return Target{.org = r->org, .plovet = r->plovet};
}

// The state one progress stream leaves behind.
struct StreamState {
  bool completed = false;
  bool failed = false;
  std::string checkpoint_id{};
};

enum class StreamKind { kCreate, kRestore, kTopRestore };

// Prints what a stream event asks for; always lets the stream go on.
void HandleEvent(cli::Command& cmd, const GlobalContext& gctx, StreamKind kind,
                 const std::string& restore_id, StreamState& st, const plovets::StreamMessage& m);

void PrintSuccess(cli::Command& cmd, const GlobalContext& gctx, StreamKind kind,
                  const std::string& restore_id, const StreamState& st) {
  const format::Output out = OutputOf(gctx);
  if (kind == StreamKind::kCreate) {
    if (!st.checkpoint_id.empty()) {
      cmd.Out() << format::Step(
                       format::StepKind::kDone,
                       fmt::format("Checkpoint {} created", format::Value(st.checkpoint_id, out)),
                       out)
                << "\n"
                << format::Hint("Restore with: plovet restore " + st.checkpoint_id, out) << "\n";
    } else {
      cmd.Out() << format::Step(format::StepKind::kDone, "Checkpoint created", out) << "\n";
    }
  } else {
    cmd.Out() << format::Step(
                     format::StepKind::kDone,
                     fmt::format("Restored to checkpoint {}", format::Value(restore_id, out)), out)
              << "\n";
  }
  cmd.Out().flush();
}

void HandleEvent(cli::Command& cmd, const GlobalContext& gctx, StreamKind kind,
                 const std::string& restore_id, StreamState& st, const plovets::StreamMessage& m) {
  const format::Output out = OutputOf(gctx);
  if (m.Type == "info") {
    constexpr std::string_view kIDPrefix = "  ID: ";
    if (kind == StreamKind::kCreate && m.Data.starts_with(kIDPrefix)) {
      st.checkpoint_id = m.Data.substr(kIDPrefix.size());
    }
  } else if (m.Type == "stderr") {
    cmd.Err() << tui::VisibleLine(m.Data) << "\n";
    cmd.Err().flush();
  } else if (m.Type == "warning") {
    if (kind == StreamKind::kRestore) {
      // The colour follows standard error, where the line goes.
      const std::string text = "Warning: " + tui::VisibleLine(m.Data);
      const format::Output err_out{.env = &gctx.io.Env(), .fd = gctx.io.err_fd};
      cmd.Err() << (format::ShouldUseColor(err_out) ? "\033[94m" + text + "\033[0m" : text) << "\n";
      cmd.Err().flush();
    }
  } else if (m.Type == "error") {
    cmd.Out().flush();
    format::ClearLines(1, out);
    cmd.Out() << format::Step(format::StepKind::kError, m.Error, out) << "\n";
    cmd.Out().flush();
    st.failed = true;
  } else if (m.Type == "complete") {
    cmd.Out().flush();
    format::ClearLines(1, out);
    st.completed = true;
    PrintSuccess(cmd, gctx, kind, restore_id, st);
  }
}

// Reads the stream to its end and decides the outcome.
template <class Stream>
base::Error RunStream(cli::Command& cmd, const GlobalContext& gctx, Stream& stream, StreamKind kind,
                      const std::string& restore_id) {
  StreamState st;
  base::Error err = stream.ProcessAll([&](const plovets::StreamMessage& m) -> base::Error {
    HandleEvent(cmd, gctx, kind, restore_id, st, m);
    return {};
  });
  (void)stream.Close();
  if (!st.completed && !st.failed && !err) {
    cmd.Out().flush();
    format::ClearLines(1, OutputOf(gctx));
    PrintSuccess(cmd, gctx, kind, restore_id, st);
  }
  if (err) return base::Wrap(err, "failed to process stream");
  if (st.failed) return NewExitError(1);
  return {};
}

void ActiveStep(cli::Command& cmd, const GlobalContext& gctx, const std::string& text) {
  cmd.Out() << format::Step(format::StepKind::kActive, text, OutputOf(gctx)) << "\n";
  cmd.Out().flush();
}

// Pads to `width` characters (not bytes); longer texts stay whole.
std::string PadRight(std::string_view text, std::size_t width) {
  std::size_t runes = 0;
  for (std::size_t i = 0; i < text.size(); ++runes) {
    i += std::max<std::size_t>(1, base::DecodeRune(text, i).size);
  }
  std::string s(text);
  if (runes < width) s.append(width - runes, ' ');
  return s;
}

// The comment column: at most 80 bytes, else cut at a character boundary at or below 79 bytes
// and "…" added, so a character is never split.
std::string CommentCell(const std::string& comment) {
  if (comment.size() <= 80) return comment;
  std::size_t cut = 0;
  for (std::size_t i = 0; i < comment.size();) {
    const std::size_t n = std::max<std::size_t>(1, base::DecodeRune(comment, i).size);
    if (i + n > 79) break;
    i += n;
    cut = i;
  }
  return comment.substr(0, cut) + "…";
}

// "2006-01-02 15:04:05" in the offset the service gave.
std::string CreatedCell(const base::Time& t) {
  std::string s = base::FormatRFC3339(t);  // 2006-01-02T15:04:05Z07:00
  if (s.size() >= 19) {
    s = s.substr(0, 19);
    s[10] = ' ';
  }
  return s;
}

base::Error RunCheckpointCreate(cli::Command& cmd, GlobalContext& gctx,
                                const std::string& comment) {
  auto t = ResolveTarget(cmd, gctx);
  if (!t.ok()) return t.error();
  auto stream =
      t->plovet->Client()->CreateCheckpointWithComment(cmd.Context(), t->plovet->Name(), comment);
  if (!stream.ok()) return WrapStatusError(stream.error(), "failed to create checkpoint");
  TrackPlovetUsage(gctx.tracker, *t->org, t->plovet->Name());
  ActiveStep(cmd, gctx, "Creating checkpoint...");
  return RunStream(cmd, gctx, *stream, StreamKind::kCreate, "");
}

base::Error RunCheckpointList(cli::Command& cmd, GlobalContext& gctx, const std::string& history,
                              bool include_auto) {
  auto t = ResolveTarget(cmd, gctx);
  if (!t.ok()) return t.error();
  const std::string& name = t->plovet->Name();
  base::LogDebug("Checkpoint list request",
                 {{"plovet", name}, {"includeAuto", include_auto ? "true" : "false"}});
  const auto start = std::chrono::steady_clock::now();
  if (gctx.IsDebugEnabled()) cmd.Out() << "Making checkpoint list request...\n";
  auto list =
      t->plovet->Client()->ListCheckpointsWithOptions(cmd.Context(), name, history, include_auto);
  if (!list.ok()) {
    if (list.error().Message().find("text response not supported") != std::string::npos) {
      return base::New("history filter not supported with SDK yet");
    }
    return WrapStatusError(list.error(), "failed to list checkpoints");
  }
  TrackPlovetUsage(gctx.tracker, *t->org, name);
  if (gctx.IsDebugEnabled()) {
    cmd.Out() << "Request completed in "
              << base::DurationString(std::chrono::steady_clock::now() - start) << "\n";
    cmd.Out() << "Parsed " << list->size() << " checkpoints\n";
  }
  if (list->empty()) {
    cmd.Out() << "No checkpoints found.\n";
    return {};
  }
  auto row = [&](std::string_view a, std::string_view b, std::string_view c) {
    // Cells come from the service: shown, never obeyed, and no colour left on past the row.
    cmd.Out() << tui::VisibleLine(PadRight(tui::VisibleControls(a), 30) + " " + PadRight(b, 19) +
                                  " " + tui::VisibleControls(c))
              << "\n";
  };
  row("ID", "CREATED", "COMMENT");
  row(std::string(30, '-'), std::string(19, '-'), std::string(80, '-'));
  for (const plovets::Checkpoint& cp : *list) {
    std::string id = cp.ID;
    if (cp.ID == "Current") {
      id = "→ Current (active)";
    } else if (cp.IsAuto) {
      id += " (auto)";
    }
    row(id, CreatedCell(cp.CreateTime), CommentCell(cp.Comment));
  }
  return {};
}

base::Error RunCheckpointInfo(cli::Command& cmd, GlobalContext& gctx, const std::string& id) {
  auto t = ResolveTarget(cmd, gctx);
  if (!t.ok()) return t.error();
  auto cp = t->plovet->Client()->GetCheckpoint(cmd.Context(), t->plovet->Name(), id);
  if (!cp.ok()) return WrapStatusError(cp.error(), "failed to get checkpoint info");
  TrackPlovetUsage(gctx.tracker, *t->org, t->plovet->Name());
  cmd.Out() << "ID: " << tui::VisibleLine(cp->ID) << "\n";
  cmd.Out() << "Created: " << base::FormatRFC3339(cp->CreateTime) << "\n";
  if (!base::TrimSpace(cp->Comment).empty())
    cmd.Out() << "Comment: " << tui::VisibleLine(cp->Comment) << "\n";
  if (cp->History.empty()) {
    cmd.Out() << "History: (none)\n";
  } else {
    cmd.Out() << "History:\n";
    for (const auto& h : cp->History)
      cmd.Out() << "  " << tui::VisibleLine(h) << "\n";
  }
  return {};
}

base::Error RunRestoreStream(cli::Command& cmd, GlobalContext& gctx, const Target& t,
                             const std::string& id, StreamKind kind) {
  auto stream = t.plovet->RestoreCheckpoint(cmd.Context(), id);
  if (!stream.ok()) return WrapStatusError(stream.error(), "failed to restore checkpoint");
  TrackPlovetUsage(gctx.tracker, *t.org, t.plovet->Name());
  ActiveStep(cmd, gctx,
             fmt::format("Restoring checkpoint {}...", format::Value(id, OutputOf(gctx))));
  return RunStream(cmd, gctx, *stream, kind, id);
}

base::Error RunCheckpointRestore(cli::Command& cmd, GlobalContext& gctx, const std::string& id) {
  auto t = ResolveTarget(cmd, gctx);
  if (!t.ok()) return t.error();
  return RunRestoreStream(cmd, gctx, *t, id, StreamKind::kRestore);
}

base::Error RunRestore(cli::Command& cmd, GlobalContext& gctx, const std::string& id) {
  auto t = ResolveTarget(cmd, gctx);
  if (!t.ok()) return t.error();
  const format::Output out = OutputOf(gctx);
  const bool color = format::ShouldUseColor(out);
  const std::string shown_id = color ? "\033[93m" + id + "\033[0m" : id;
  cmd.Out() << format::ContextPlovet(format::GetOrgDisplayName(t->org->name, t->org->url),
                                     fmt::format("Restoring checkpoint {} for plovet", shown_id),
                                     t->plovet->Name(), out)
            << "\n\n";
  base::LogDebug("Restore request", {{"plovet", t->plovet->Name()}, {"checkpointID", id}});
  return RunRestoreStream(cmd, gctx, *t, id, StreamKind::kTopRestore);
}

base::Error RunCheckpointDelete(cli::Command& cmd, GlobalContext& gctx, const std::string& id) {
  auto t = ResolveTarget(cmd, gctx);
  if (!t.ok()) return t.error();
  // The ID becomes one path segment: "v3/../.." or "v3?x" must not reach another resource.
  auto segment = plovets::PathSegment("checkpoint ID", id);
  if (!segment.ok()) return base::Wrap(segment.error(), "failed to build request");
  net::Request req;
  req.method = "DELETE";
  auto url = format::BuildPlovetProxyURL(t->org.get(), t->plovet->Name(),
                                         "/checkpoints/" + *segment, gctx.io.Env());
  if (!url.ok()) return base::Wrap(url.error(), "failed to build request");
  req.url = std::move(*url);
  std::shared_ptr<net::HttpClient> http;
  if (IsLocalSocketOrg(t->org.get())) {
    // Inside a plovet the local socket authenticates the caller; no token exists there.
    http = GetLocalSocketClient();
  } else {
    auto token = t->org->GetToken(gctx.io.Env());
    if (!token.ok()) return base::Wrap(token.error(), "failed to get auth token");
    req.headers.Set("Authorization", "Bearer " + *token);
    http = httpclient::DefaultClient();
  }
  auto resp = http->Do(cmd.Context(), std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "request failed");
  const format::Output out = OutputOf(gctx);
  auto refuse = [&](const std::string& text) {
    cmd.Out() << format::Step(format::StepKind::kError, text, out) << "\n";
    return NewExitError(1);
  };
  switch (resp->status) {
    case 204:
      TrackPlovetUsage(gctx.tracker, *t->org, t->plovet->Name());
      cmd.Out() << format::Step(format::StepKind::kDone,
                                fmt::format("Checkpoint {} deleted", format::Value(id, out)), out)
                << "\n";
      return {};
    case 404:
      return refuse("Checkpoint not found");
    case 409:
      return refuse("Cannot delete active checkpoint");
    default:
      return refuse(fmt::format("Server returned {}", resp->status));
  }
}

}  // namespace

std::unique_ptr<cli::Command> NewCmdCheckpoint(GlobalContext& gctx) {
  auto group = std::make_unique<cli::Command>("checkpoint [flags] <subcommand>",
                                              "Save and restore plovet state");
  group->aliases = {"checkpoints"};
  WithPlovetFlags(*group, gctx);

  auto create = std::make_unique<cli::Command>("create [flags]", "Create a new checkpoint");
  auto comment = std::make_shared<std::string>();
  create->Flags().String(comment.get(), "comment", "", "",
                         "Optional comment to describe this checkpoint");
  create->validate_args = NoArgs();
  create->run = [&gctx, comment](cli::Command& c, const cli::Args&) {
    return RunCheckpointCreate(c, gctx, *comment);
  };
  group->AddCommand(std::move(create));

  auto list = std::make_unique<cli::Command>("list [flags]", "List all checkpoints");
  list->aliases = {"ls"};
  auto history = std::make_shared<std::string>();
  auto include_auto = std::make_shared<bool>(false);
  list->Flags().String(history.get(), "history", "", "", "Filter by history version");
  list->Flags().Bool(include_auto.get(), "include-auto", "", false,
                     "Include auto-generated checkpoints");
  list->validate_args = NoArgs();
  list->run = [&gctx, history, include_auto](cli::Command& c, const cli::Args&) {
    return RunCheckpointList(c, gctx, *history, *include_auto);
  };
  group->AddCommand(std::move(list));

  auto info = std::make_unique<cli::Command>("info [flags] <version-id>",
                                             "Show information about a specific checkpoint");
  info->validate_args = ExactArgs(1, "checkpoint info requires exactly one argument (version ID)");
  info->run = [&gctx](cli::Command& c, const cli::Args& args) {
    return RunCheckpointInfo(c, gctx, args[0]);
  };
  group->AddCommand(std::move(info));

  auto restore = std::make_unique<cli::Command>("restore [flags] <version-id>",
                                                "Restore from a checkpoint version");
  restore->validate_args =
      ExactArgs(1, "checkpoint restore requires exactly one argument (version ID)");
  restore->run = [&gctx](cli::Command& c, const cli::Args& args) {
    return RunCheckpointRestore(c, gctx, args[0]);
  };
  group->AddCommand(std::move(restore));

  auto del = std::make_unique<cli::Command>("delete [flags] <version-id>", "Delete a checkpoint");
  del->aliases = {"rm"};
  del->validate_args = ExactArgs(1, "checkpoint delete requires exactly one argument (version ID)");
  del->run = [&gctx](cli::Command& c, const cli::Args& args) {
    return RunCheckpointDelete(c, gctx, args[0]);
  };
  group->AddCommand(std::move(del));
  return group;
}

std::unique_ptr<cli::Command> NewCmdRestore(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("restore [flags] <version-id>",
                                            "Restore from a checkpoint version");
  WithPlovetFlags(*cmd, gctx);
  cmd->validate_args = ExactArgs(1, "restore requires exactly one argument (version ID)");
  cmd->run = [&gctx](cli::Command& c, const cli::Args& args) {
    return RunRestore(c, gctx, args[0]);
  };
  return cmd;
}

}  // namespace plovet::commands
