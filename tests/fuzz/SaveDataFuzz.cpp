// The saved analytics record: the fuzz bytes are the text stored under the record's preference key,
// read by the same function the reporter uses at start-up (no network involved). A record that is
// accepted must say what the text says and survive a write and a second read unchanged; a refused
// one must say why.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"
#include "tests/fuzz/FuzzSupport.h"

using Morup::HyperCasual::CpiTestKit;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto read = CpiTestKit::SaveData::FromJson(text, error);
  if (!read) {
    if (error.empty()) fuzz::Fail("a refused record without a reason");
    return 0;
  }
  // What the text itself holds, read independently: the record must agree with it.
  const auto j = nlohmann::json::parse(text);
  if (j.at("testVersion").get<double>() != static_cast<double>(read->testVersion))
    fuzz::Fail("testVersion read as " + std::to_string(read->testVersion) + " from " + j.at("testVersion").dump());
  if (j.at("userId").get<std::string>() != read->userId) fuzz::Fail("userId read wrongly");
  if (j.at("sentInstallReferrer").get<bool>() != read->sentInstallReferrer) fuzz::Fail("sentInstallReferrer read wrongly");

  const std::string written = read->ToJson();
  std::string again;
  auto second = CpiTestKit::SaveData::FromJson(written, again);
  if (!second) fuzz::Fail("a written record does not read back: " + again);
  if (second->testVersion != read->testVersion || second->userId != read->userId ||
      second->sentInstallReferrer != read->sentInstallReferrer || second->ToJson() != written)
    fuzz::Fail("a written record reads back different: " + written);
  return 0;
}
