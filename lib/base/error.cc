// Error nodes and the depth-first walk behind Is and As.
#include "lib/base/error.h"

#include <cctype>
#include <cstring>

#include "lib/base/log.h"

namespace plovet::base {
namespace {

// A leaf with nothing but text: no cause, sentinel or code to match, so it can be found only by
// its own node.
class TextNode final : public ErrorNode {
 public:
  explicit TextNode(std::string text) : text_(std::move(text)) {}
  [[nodiscard]] std::string Message() const override { return text_; }

 private:
  std::string text_;
};

// Holds the sentinel by pointer, and matching compares that address, not the text. The Sentinel
// must therefore outlive every error made from it.
class SentinelNode final : public ErrorNode {
 public:
  explicit SentinelNode(const Sentinel* s) : s_(s) {}
  [[nodiscard]] std::string Message() const override { return std::string(s_->text); }
  [[nodiscard]] const Sentinel* sentinel() const override { return s_; }
  [[nodiscard]] bool Timeout() const override { return s_->timeout; }

 private:
  const Sentinel* s_;
};

// Adds context in front and keeps the cause reachable: prefix "dial" over "refused" reads "dial:
// refused", and Is still finds the inner error.
class WrapNode final : public ErrorNode {
 public:
  WrapNode(std::string prefix, Error cause)
      : prefix_(std::move(prefix)), cause_{std::move(cause)} {}
  [[nodiscard]] std::string Message() const override {
    return prefix_ + ": " + cause_[0].Message();
  }
  [[nodiscard]] std::span<const Error> Causes() const override { return cause_; }

 private:
  std::string prefix_;
  // An array of one, so that Causes can return it as a span without allocating.
  Error cause_[1];
};

// The text stands alone and does not mention the cause, which is still found by the walk. The
// cause may be empty; the walk then meets a null node and goes on.
class CauseNode final : public ErrorNode {
 public:
  CauseNode(std::string text, Error cause) : text_(std::move(text)), cause_{std::move(cause)} {}
  [[nodiscard]] std::string Message() const override { return text_; }
  [[nodiscard]] std::span<const Error> Causes() const override { return cause_; }

 private:
  std::string text_;
  Error cause_[1];
};

// Shows one message per line. The causes keep their order, so the walk finds the earliest match
// first.
class JoinNode final : public ErrorNode {
 public:
  explicit JoinNode(std::vector<Error> errs) : errs_(std::move(errs)) {}
  [[nodiscard]] std::string Message() const override {
    std::string out;
    for (std::size_t i = 0; i < errs_.size(); ++i) {
      if (i > 0) out += '\n';
      out += errs_[i].Message();
    }
    return out;
  }
  [[nodiscard]] std::span<const Error> Causes() const override { return errs_; }

 private:
  std::vector<Error> errs_;
};

class ErrnoNode final : public ErrorNode {
 public:
  explicit ErrnoNode(std::error_code code) : code_(code) {}
  [[nodiscard]] std::string Message() const override {
    // Values of both categories are errno numbers and get the text of ErrnoText; codes of other
    // categories keep their own message.
    if (code_.category() == std::system_category() || code_.category() == std::generic_category()) {
      return ErrnoText(code_.value());
    }
    return code_.message();
  }
  [[nodiscard]] std::error_code code() const override { return code_; }
  [[nodiscard]] bool Timeout() const override {
    // EAGAIN counts as a timeout as well.
    return code_ == std::errc::timed_out || code_ == std::errc::resource_unavailable_try_again;
  }
  [[nodiscard]] bool Temporary() const override {
    return code_ == std::errc::interrupted || code_ == std::errc::too_many_files_open ||
           code_ == std::errc::too_many_files_open_in_system ||
           code_ == std::errc::connection_reset || code_ == std::errc::connection_aborted ||
           Timeout();
  }

 private:
  std::error_code code_;
};

// Visits a node before its causes and follows each cause to its end before the next, so the
// outermost match on the first matching branch wins. The depth limit bounds the recursion; nodes
// deeper than that count as not found.
const ErrorNode* FindIn(const ErrorNode* node, bool (*visit)(const ErrorNode*, const void*),
                        const void* arg, int depth) {
  if (node == nullptr || depth > 10000) return nullptr;
  if (visit(node, arg)) return node;
  for (const Error& c : node->Causes()) {
    if (const ErrorNode* hit = FindIn(c.node(), visit, arg, depth + 1)) return hit;
  }
  return nullptr;
}

}  // namespace

Error::Error(const Sentinel& s) : node_(std::make_shared<const SentinelNode>(&s)) {}

Error New(std::string text) {
  return Error(std::make_shared<const TextNode>(std::move(text)));
}

Error Wrap(Error cause, std::string prefix) {
  // An empty error stays empty, so a result can be wrapped without first testing whether it
  // failed.
  if (!cause) return cause;
  return Error(std::make_shared<const WrapNode>(std::move(prefix), std::move(cause)));
}

// Keeps the words but cuts the chain: the result is plain text, so Is and IsTimeout no longer see
// what the cause was.
Error WrapText(const Error& cause, std::string_view prefix) {
  if (!cause) return cause;
  return New(std::string(prefix) + ": " + cause.Message());
}

// Unlike Wrap, this gives an error even when the cause is empty.
Error WithCause(std::string text, Error cause) {
  return Error(std::make_shared<const CauseNode>(std::move(text), std::move(cause)));
}

Error Join(std::vector<Error> errors) {
  // Empty entries are dropped first, so a list of successes gives an empty error instead of a node
  // with no text.
  std::erase_if(errors, [](const Error& e) { return !e; });
  if (errors.empty()) return {};
  return Error(std::make_shared<const JoinNode>(std::move(errors)));
}

std::string ErrnoText(int errno_value) {
  // strerror_r (GNU form) gives "Connection refused"; Go prints the lower-case form.
  char buf[256];
  // The returned pointer may refer to a fixed string instead of buf, so only s may be read.
  const char* s = strerror_r(errno_value, buf, sizeof buf);
  std::string text = s != nullptr ? s : "unknown error";
  // Only a capital followed by something other than a capital is lowered: "Connection refused"
  // becomes "connection refused", while a text starting with "RPC" stays as it is.
  if (!text.empty() && std::isupper(static_cast<unsigned char>(text[0])) != 0 &&
      (text.size() < 2 || std::isupper(static_cast<unsigned char>(text[1])) == 0)) {
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  }
  return text;
}

Error FromErrno(int errno_value) {
  // The system category matters, because IsErrno accepts no other.
  return FromCode(std::error_code(errno_value, std::system_category()));
}

Error FromCode(std::error_code code) {
  if (!code) return {};
  return Error(std::make_shared<const ErrnoNode>(code));
}

namespace detail {
const ErrorNode* Find(const Error& err, bool (*visit)(const ErrorNode*, const void*),
                      const void* arg) {
  return FindIn(err.node(), visit, arg, 0);
}
}  // namespace detail

bool Is(const Error& err, const Sentinel& target) {
  return detail::Find(
             err,
             [](const ErrorNode* n, const void* t) {
               return n->sentinel() == static_cast<const Sentinel*>(t);
             },
             &target) != nullptr;
}

bool Is(const Error& err, const Error& target) {
  // An empty target matches only an empty error.
  if (!target) return !err;
  // Each conversion from a Sentinel makes a new node, so two errors of the same sentinel have
  // different node addresses and must be compared by the sentinel. Other targets match only the
  // very same node.
  if (const Sentinel* s = target.node()->sentinel()) return Is(err, *s);
  return detail::Find(
             err, [](const ErrorNode* n, const void* t) { return n == t; }, target.node()) !=
         nullptr;
}

bool Is(const Error& err, std::errc target) {
  return detail::Find(
             err,
             [](const ErrorNode* n, const void* t) {
               const std::error_code c = n->code();
               // The comparison goes through the code's category, so a system code matches its
               // portable equivalent. Testing c first skips nodes without a code.
               return c && c == *static_cast<const std::errc*>(t);
             },
             &target) != nullptr;
}

bool IsErrno(const Error& err, int errno_value) {
  return detail::Find(
             err,
             [](const ErrorNode* n, const void* t) {
               const std::error_code c = n->code();
               // Stricter than the errc form: the number must be equal and the category must be
               // the system one, so a generic code with the same number does not match.
               return c && c.category() == std::system_category() &&
                      c.value() == *static_cast<const int*>(t);
             },
             &errno_value) != nullptr;
}

bool IsTimeout(const Error& err) {
  // One timeout anywhere in the tree is enough, even as a single entry of a joined error.
  // IsTemporary searches the same way.
  return detail::Find(
             err, [](const ErrorNode* n, const void*) { return n->Timeout(); }, nullptr) != nullptr;
}

bool IsTemporary(const Error& err) {
  return detail::Find(
             err, [](const ErrorNode* n, const void*) { return n->Temporary(); }, nullptr) !=
         nullptr;
}

void IgnoreError(const Error& err, std::string_view what) {
  // Success leaves no trace in the log; only a real error is noted, at debug level.
  if (!err) return;
  LogDebug(what, {{"error", err.Message()}});
}

}  // namespace plovet::base
