// Error values: wrapping that keeps the cause, joining, and identity tests through the chain.
#pragma once

#include <cassert>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>

namespace plovet::base {

/// The identity of a sentinel error such as kCanceled. Compared by address, so a sentinel is
/// recognised through any number of Wrap and Join layers. Define sentinels as
/// `inline constexpr Sentinel kName{"text"};` so every translation unit shares one address.
struct Sentinel {
  std::string_view text;
  /// Whether the sentinel reports itself as a time-out (as a deadline does).
  bool timeout = false;
};

/// Context errors, with the texts callers and peers test for.
inline constexpr Sentinel kCanceled{"context canceled"};
inline constexpr Sentinel kDeadlineExceeded{"context deadline exceeded", true};
/// End of a stream, and a stream that ended inside a record.
inline constexpr Sentinel kEOF{"EOF"};
inline constexpr Sentinel kUnexpectedEOF{"unexpected EOF"};
/// A file or remote path that does not exist.
inline constexpr Sentinel kNotExist{"file does not exist"};
/// Use of a connection or listener after it was closed.
inline constexpr Sentinel kNetClosed{"use of closed network connection"};
/// A queue or channel that was closed.
inline constexpr Sentinel kClosed{"closed"};

class Error;

/// One node of an error tree. Typed errors (APIError, UsageError, ...) derive from it and add
/// their fields; As<T>() finds them through the tree. Nodes are immutable once built.
class ErrorNode {
 public:
  ErrorNode() = default;
  ErrorNode(const ErrorNode&) = default;
  ErrorNode& operator=(const ErrorNode&) = default;
  ErrorNode(ErrorNode&&) = default;
  ErrorNode& operator=(ErrorNode&&) = default;
  virtual ~ErrorNode() = default;
  [[nodiscard]] virtual std::string Message() const = 0;
  /// No causes for a leaf, one for a wrap, several for a join.
  [[nodiscard]] virtual std::span<const Error> Causes() const { return {}; }
  [[nodiscard]] virtual const Sentinel* sentinel() const { return nullptr; }
  /// The system error code of an errno node, empty otherwise.
  [[nodiscard]] virtual std::error_code code() const { return {}; }
  /// Network-style flags: a time-out, or a failure that may pass when retried.
  [[nodiscard]] virtual bool Timeout() const { return false; }
  [[nodiscard]] virtual bool Temporary() const { return false; }
};

/// A cheap, immutable, copyable error value; a default-constructed Error is success. Like Go's
/// `error`, it is returned, never thrown. `if (err)` reads "if it failed".
class [[nodiscard]] Error {
 public:
  Error() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): `return kClosed;` must work.
  Error(const Sentinel& s);
  explicit Error(std::shared_ptr<const ErrorNode> node) : node_(std::move(node)) {}

  explicit operator bool() const noexcept { return node_ != nullptr; }
  /// The full text of the chain; "<nil>" for success.
  [[nodiscard]] std::string Message() const { return node_ ? node_->Message() : "<nil>"; }
  [[nodiscard]] const ErrorNode* node() const noexcept { return node_.get(); }
  [[nodiscard]] const std::shared_ptr<const ErrorNode>& shared() const noexcept { return node_; }

 private:
  std::shared_ptr<const ErrorNode> node_;
};

/// A leaf error with the given text.
Error New(std::string text);
template <class... Args>
Error Errorf(fmt::format_string<Args...> format, Args&&... args) {
  return New(fmt::format(format, std::forward<Args>(args)...));
}
/// "prefix: cause", keeping `cause` for Is/As (Go's %w). Wrapping success yields success.
Error Wrap(Error cause, std::string prefix);
template <class... Args>
Error Wrapf(Error cause, fmt::format_string<Args...> format, Args&&... args) {
  if (!cause) return cause;
  return Wrap(std::move(cause), fmt::format(format, std::forward<Args>(args)...));
}
/// "prefix: cause" as a new leaf: the cause's text survives, its identity does not (Go's %v).
Error WrapText(const Error& cause, std::string_view prefix);
/// A node with its own full text that still keeps `cause` reachable for Is/As.
Error WithCause(std::string text, Error cause);
/// All non-success members, one message per line (Go's errors.Join); success when none failed.
Error Join(std::vector<Error> errors);
/// An errno value with Go's lower-case text ("connection refused"), recognisable by Is(err, code).
Error FromErrno(int errno_value);
Error FromCode(std::error_code code);
/// Go's lower-case form of strerror: "connection refused", "broken pipe".
std::string ErrnoText(int errno_value);

/// Depth-first search of the tree, as Go's errors.Is.
bool Is(const Error& err, const Sentinel& target);
/// Same node (identity), for errors kept as values.
bool Is(const Error& err, const Error& target);
bool Is(const Error& err, std::errc target);
bool IsErrno(const Error& err, int errno_value);
/// A node anywhere in the chain says it is a time-out / temporary.
bool IsTimeout(const Error& err);
bool IsTemporary(const Error& err);

namespace detail {
/// Calls visit on every node depth-first until it returns true; gives that node.
const ErrorNode* Find(const Error& err, bool (*visit)(const ErrorNode*, const void*),
                      const void* arg);
}  // namespace detail

/// The first node of type T in the tree, or nullptr (Go's errors.As).
template <class T>
const T* As(const Error& err) {
  const ErrorNode* n = detail::Find(
      err,
      [](const ErrorNode* node, const void*) { return dynamic_cast<const T*>(node) != nullptr; },
      nullptr);
  return dynamic_cast<const T*>(n);
}
/// The error itself when its top node is a T, no unwrapping.
template <class T>
const T* AsTop(const Error& err) {
  return dynamic_cast<const T*>(err.node());
}
/// Builds a typed error: `return Make<UsageError>(cause, "see --help");`
template <class T, class... Args>
Error Make(Args&&... args) {
  return Error(std::make_shared<const T>(std::forward<Args>(args)...));
}

/// A value or an error (std::expected is not available in C++20 on GCC 12).
template <class T>
class [[nodiscard]] Result {
 public:
  // Implicit on purpose, so that `return value;` and `return err;` both work.
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(Error err) : v_(std::in_place_index<1>, std::move(err)) {
    assert(std::get<1>(v_) && "a failed Result needs a non-success Error");
  }
  // NOLINTNEXTLINE(google-explicit-constructor)
  Result(const Sentinel& s) : Result(Error(s)) {}
  [[nodiscard]] bool ok() const noexcept { return v_.index() == 0; }
  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }
  T&& operator*() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  [[nodiscard]] Error error() const { return ok() ? Error() : std::get<1>(v_); }

 private:
  std::variant<T, Error> v_;
};

/// Optional work that may fail (tracking, path history, migration): logs at debug and goes on.
void IgnoreError(const Error& err, std::string_view what);

}  // namespace plovet::base
