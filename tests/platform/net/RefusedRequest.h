#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace testing_net {

// Sends `spoilt` and checks that the client refuses it on the spot, as every client must: Send is
// false, one "request refused" error is logged and none quotes `secret`, nothing is in flight and
// the handler never runs.
inline void ExpectRefused(platform::HttpClient& client, platform::HttpRequest spoilt, const std::string& secret) {
  platform::LogCapture log;
  int calls = 0;
  EXPECT_FALSE(client.Send(std::move(spoilt), [&](const platform::HttpResponse&) { ++calls; }));
  EXPECT_EQ(log.CountContaining(platform::LogLevel::Error, "HttpClient: request refused, "), 1);
  for (const auto& e : log.Entries()) EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
  EXPECT_EQ(client.InFlight(), 0);
  client.Update();
  EXPECT_EQ(calls, 0);
}

}  // namespace testing_net
