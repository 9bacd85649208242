// The environment markers that name the coding agent running the program.
#pragma once

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

namespace plovet::clientsignals {

enum class AgentTest {
  /// The variable exists, whatever its value (an empty value included).
  kSet,
  /// The variable exists and equals one of the accepted values exactly (case-sensitive).
  kValue,
};

struct AgentRule {
  std::string_view agent{};
  std::string_view variable{};
  AgentTest test = AgentTest::kSet;
  std::span<const std::string_view> values{};
};

namespace agent_values {
inline constexpr std::array<std::string_view, 1> kOne{"1"};
inline constexpr std::array<std::string_view, 1> kTrue{"true"};
inline constexpr std::array<std::string_view, 1> kExec{"exec"};
inline constexpr std::array<std::string_view, 1> kKiro{"kiro"};
inline constexpr std::array<std::string_view, 1> kVscode{"vscode"};
}  // namespace agent_values

/// Markers as the agents set them, checked in this order; the first that matches names the agent
/// (written as here, not sanitised). Names and values are matched verbatim: keep them as data.
inline constexpr std::array<AgentRule, 22> kAgentEnvTable{{
    {"claude-code", "CLAUDECODE", AgentTest::kValue, agent_values::kOne},
    {"claude-code", "CLAUDE_CODE_ENTRYPOINT", AgentTest::kSet, {}},
    {"pi", "PI_CODING_AGENT", AgentTest::kValue, agent_values::kTrue},
    {"openclaw", "OPENCLAW_SHELL", AgentTest::kValue, agent_values::kExec},
    {"openclaw", "OPENCLAW_CLI", AgentTest::kValue, agent_values::kOne},
    {"goose", "GOOSE_TERMINAL", AgentTest::kValue, agent_values::kOne},
    {"hermes", "HERMES_SESSION_ID", AgentTest::kSet, {}},
    {"codex", "CODEX_SANDBOX", AgentTest::kSet, {}},
    {"codex", "CODEX_THREAD_ID", AgentTest::kSet, {}},
    {"cursor", "CURSOR_TRACE_ID", AgentTest::kSet, {}},
    {"cursor", "CURSOR_AGENT", AgentTest::kSet, {}},
    {"gemini-cli", "GEMINI_CLI", AgentTest::kSet, {}},
    {"kiro", "TERM_PROGRAM", AgentTest::kValue, agent_values::kKiro},
    {"antigravity", "ANTIGRAVITY_AGENT", AgentTest::kSet, {}},
    {"augment", "AUGMENT_AGENT", AgentTest::kSet, {}},
    {"replit", "REPL_ID", AgentTest::kSet, {}},
    {"opencode", "OPENCODE", AgentTest::kSet, {}},
    {"opencode", "OPENCODE_CALLER", AgentTest::kSet, {}},
    {"opencode", "OPENCODE_CLIENT", AgentTest::kSet, {}},
    {"copilot", "COPILOT_MODEL", AgentTest::kSet, {}},
    {"copilot", "COPILOT_ALLOW_ALL", AgentTest::kSet, {}},
    {"kilo-code", "KILO_PLATFORM", AgentTest::kValue, agent_values::kVscode},
}};

}  // namespace plovet::clientsignals
