// Test fixture: the stand-in service with its plovet routes, and a service client for it with
// control connections off.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "sdk/client.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::plovets {

class StandInTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(service_.Start()) << "stand-in did not start";
    fakeservice::RegisterPlovetRoutes(service_, state_);
    client_ = New("svc-token", {WithBaseURL(service_.BaseURL()), WithDisableControl()});
  }
  fakeservice::FakeService service_;
  std::shared_ptr<fakeservice::PlovetState> state_ = std::make_shared<fakeservice::PlovetState>();
  std::shared_ptr<Client> client_;
};

}  // namespace plovet::plovets
