// Tests of error wrapping, joining and identity through the chain.
#include "lib/base/error.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

inline constexpr Sentinel kNotFound{"not found"};

class CodeError final : public ErrorNode {
 public:
  explicit CodeError(int c) : code_value(c) {}
  [[nodiscard]] std::string Message() const override {
    return "code " + std::to_string(code_value);
  }
  int code_value = 0;
};

TEST(Error, WrapKeepsIdentityAndText) {
  Error err = Wrapf(Wrap(kNotFound, "failed to read token"), "failed to log in to {}", "acme");
  EXPECT_EQ(err.Message(), "failed to log in to acme: failed to read token: not found");
  EXPECT_TRUE(Is(err, kNotFound));
  EXPECT_FALSE(Is(err, kCanceled));
  EXPECT_FALSE(Wrap(Error(), "nothing"));
}

TEST(Error, WrapTextFlattensTheCause) {
  Error err = WrapText(Error(kNotFound), "failed to connect");
  EXPECT_EQ(err.Message(), "failed to connect: not found");
  EXPECT_FALSE(Is(err, kNotFound));
  EXPECT_TRUE(Is(WithCause("own text", kNotFound), kNotFound));
}

TEST(Error, JoinListsMembersAndFindsEach) {
  Error err = Join({Error(), New("ticket 1: expired"), Wrap(kCanceled, "ticket 2")});
  EXPECT_EQ(err.Message(), "ticket 1: expired\nticket 2: context canceled");
  EXPECT_TRUE(Is(err, kCanceled));
  EXPECT_FALSE(Join({Error(), Error()}));
}

TEST(Error, AsFindsTypedErrorThroughWrappingButAsTopDoesNot) {
  Error err = Wrap(Make<CodeError>(429), "failed to list checkpoints");
  const auto* typed = As<CodeError>(err);
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->code_value, 429);
  EXPECT_EQ(AsTop<CodeError>(err), nullptr);
}

TEST(Error, ErrnoHasLowerCaseTextAndIdentity) {
  Error err = Wrap(FromErrno(ECONNREFUSED), "dial tcp 127.0.0.1:1: connect");
  EXPECT_EQ(err.Message(), "dial tcp 127.0.0.1:1: connect: connection refused");
  EXPECT_TRUE(IsErrno(err, ECONNREFUSED));
  EXPECT_TRUE(Is(err, std::errc::connection_refused));
  EXPECT_FALSE(IsErrno(err, EADDRINUSE));
  EXPECT_EQ(ErrnoText(EPIPE), "broken pipe");
  EXPECT_EQ(ErrnoText(ECONNRESET), "connection reset by peer");
}

TEST(Error, DeadlineIsATimeout) {
  EXPECT_TRUE(IsTimeout(Wrap(kDeadlineExceeded, "read")));
  EXPECT_FALSE(IsTimeout(Wrap(kCanceled, "read")));
}

TEST(Result, HoldsValueOrError) {
  Result<int> ok = 5;
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(*ok, 5);
  Result<int> bad = kNotFound;
  EXPECT_FALSE(bad.ok());
  EXPECT_TRUE(Is(bad.error(), kNotFound));
}

}  // namespace
}  // namespace plovet::base
