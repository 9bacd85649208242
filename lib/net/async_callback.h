// Callback operations as Asio operations: a callback that hands its outcome to an Asio
// completion handler, for wrapping an operation once with async_initiate.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <boost/asio/associated_executor.hpp>
#include <boost/asio/post.hpp>

namespace plovet::net {

/// A callback that hands its outcome to `handler` through the executor associated with the
/// handler (a coroutine's strand) and never inside the call that fires it, whichever thread
/// that is. The handler may be move-only; std::function is not, so the handler is held once
/// and shared. The callback is to be fired once.
template <class T, class Handler>
std::function<void(T)> PostedCompletion(Handler handler) {
  auto h = std::make_shared<Handler>(std::move(handler));
  return [h](T outcome) {
    const auto ex = boost::asio::get_associated_executor(*h);
    boost::asio::post(
        ex, [h, outcome = std::move(outcome)]() mutable { std::move (*h)(std::move(outcome)); });
  };
}

}  // namespace plovet::net
