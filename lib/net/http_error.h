// Typed transport errors of the HTTP client. Their texts follow the shapes callers test for
// ("dial tcp 127.0.0.1:1: connect: connection refused", "... no such host", "i/o timeout").
#pragma once

#include <string>
#include <utility>

#include "lib/base/error.h"

namespace plovet::net {

/// A deadline that passed inside a network operation (a dial or a read).
inline constexpr base::Sentinel kIOTimeout{"i/o timeout", true};

/// The failure of one request of the HTTP client: `Get "https://h/x": cause`. `op` is the method
/// with only its first letter upper-case ("Get", "Post", "Delete"); the URL has any password
/// replaced by "***". Timeout() and Temporary() report those of the cause.
class UrlError final : public base::ErrorNode {
 public:
  UrlError(std::string op, std::string url, base::Error cause)
      : op_(std::move(op)), url_(std::move(url)), cause_{std::move(cause)} {}
  [[nodiscard]] std::string Message() const override;
  [[nodiscard]] std::span<const base::Error> Causes() const override { return cause_; }
  [[nodiscard]] bool Timeout() const override { return base::IsTimeout(cause_[0]); }
  [[nodiscard]] bool Temporary() const override { return base::IsTemporary(cause_[0]); }
  [[nodiscard]] const std::string& op() const { return op_; }
  [[nodiscard]] const std::string& url() const { return url_; }
  [[nodiscard]] const base::Error& cause() const { return cause_[0]; }

 private:
  std::string op_;
  std::string url_;
  base::Error cause_[1];
};

/// A failed network operation: "dial tcp 10.0.0.1:443: connect: connection refused",
/// "read tcp 127.0.0.1:5000->127.0.0.1:80: read: connection reset by peer", "dial tcp: lookup h:
/// no such host". `source` and `addr` may be empty. Timeout() and Temporary() come from the
/// cause (a time-out counts as temporary).
class OpError final : public base::ErrorNode {
 public:
  struct Fields {
    std::string op{};   // "dial", "read", "write", "proxyconnect"
    std::string net{};  // "tcp", "unix"
    std::string source{};
    std::string addr{};
  };
  OpError(Fields f, base::Error cause) : f_(std::move(f)), cause_{std::move(cause)} {}
  [[nodiscard]] std::string Message() const override;
  [[nodiscard]] std::span<const base::Error> Causes() const override { return cause_; }
  [[nodiscard]] bool Timeout() const override { return base::IsTimeout(cause_[0]); }
  [[nodiscard]] bool Temporary() const override {
    return base::IsTimeout(cause_[0]) || base::IsTemporary(cause_[0]);
  }
  [[nodiscard]] const Fields& fields() const { return f_; }

 private:
  Fields f_;
  base::Error cause_[1];
};

/// A failed name lookup: "lookup nosuch.invalid: no such host".
class DnsError final : public base::ErrorNode {
 public:
  struct Fields {
    std::string name{};
    std::string err{};  // "no such host", "Temporary failure in name resolution"
    bool not_found = false;
    bool temporary = false;
  };
  explicit DnsError(Fields f) : f_(std::move(f)) {}
  [[nodiscard]] std::string Message() const override { return "lookup " + f_.name + ": " + f_.err; }
  [[nodiscard]] bool Temporary() const override { return f_.temporary; }
  [[nodiscard]] const Fields& fields() const { return f_; }

 private:
  Fields f_;
};

/// "GET" -> "Get", "PATCH" -> "Patch": the operation word of a UrlError.
std::string UrlErrorOp(std::string_view method);

}  // namespace plovet::net
