// Callback operations as Asio operations: the outcome reaches the handler on the handler's own
// executor, never inside the call that fires the callback.
#include "lib/net/async_callback.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/strand.hpp>
#include <gtest/gtest.h>

namespace plovet::net {
namespace {

namespace asio = boost::asio;

TEST(PostedCompletion, HandsTheOutcomeToTheHandlersExecutorAfterTheFiringCallReturns) {
  asio::io_context io;
  auto strand = asio::make_strand(io);
  struct Seen {
    std::string outcome;
    bool on_strand = false;
  };
  std::vector<Seen> seen;
  // Move-only, as a coroutine's completion handler is.
  auto handler = [&seen, &strand, keep = std::make_unique<int>(1)](std::string outcome) {
    seen.push_back({std::move(outcome), strand.running_in_this_thread()});
  };
  auto fired_elsewhere =
      PostedCompletion<std::string>(asio::bind_executor(strand, std::move(handler)));
  auto fired_on_strand = PostedCompletion<std::string>(
      asio::bind_executor(strand, [&seen, &strand](std::string outcome) {
        seen.push_back({std::move(outcome), strand.running_in_this_thread()});
      }));

  // Fired on a thread of its own, as a transport's thread fires it.
  std::thread([&] { fired_elsewhere("elsewhere"); }).join();
  EXPECT_TRUE(seen.empty()) << "the handler ran inside the call on another thread";
  // Fired on the handler's own strand: still not inside the firing call.
  bool ran_inside = false;
  asio::post(strand, [&] {
    fired_on_strand("on its strand");
    ran_inside = seen.size() > 1;
  });
  io.run();
  EXPECT_FALSE(ran_inside) << "the handler ran inside the call on its own strand";
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0].outcome, "elsewhere");
  EXPECT_TRUE(seen[0].on_strand);
  EXPECT_EQ(seen[1].outcome, "on its strand");
  EXPECT_TRUE(seen[1].on_strand);
}

}  // namespace
}  // namespace plovet::net
