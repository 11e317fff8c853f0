#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "HyperCasual/CpiTest/Scripts/AdKeys.h"
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/AppIdentity.h"
#include "platform/java/JavaBridge.h"
#include "platform/core/Guid.h"
#include "platform/core/JsonNesting.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/Network.h"
#include "platform/prefs/Preferences.h"

using platform::Log;
using Json = nlohmann::ordered_json;

namespace Morup::HyperCasual {
namespace {

// An unreadable record is kept under this key (".2", ".3"... if taken), never silently lost.
std::string AsideKey() {
  std::string base = std::string(CpiTestKit::saveDataKey) + ".unreadable";
  std::string key = base;
  for (int n = 2; platform::Preferences::HasKey(key); ++n) key = base + "." + std::to_string(n);
  return key;
}

std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Another game on the same data folder stored its record since this one read it (two that opened
// for the first time at once each made a user id): the installation keeps the one stored first,
// and an install-referrer record that either delivered stays delivered.
std::string MergeSaveData(const std::string& theirs, const std::string& mine) {
  std::string error;
  auto stored = CpiTestKit::SaveData::FromJson(theirs, error);
  auto own = CpiTestKit::SaveData::FromJson(mine, error);
  if (!stored || !own) return stored ? theirs : mine;
  stored->sentInstallReferrer = stored->sentInstallReferrer || own->sentInstallReferrer;
  return stored->ToJson();
}

}  // namespace

// ---- SaveData / EventBody

std::string CpiTestKit::SaveData::ToJson() const {
  Json j;
  j["testVersion"] = testVersion;
  j["userId"] = userId;
  j["sentInstallReferrer"] = sentInstallReferrer;
  return Dump(j);
}

std::optional<CpiTestKit::SaveData> CpiTestKit::SaveData::FromJson(const std::string& text, std::string& error) {
  if (std::string pointer, reason; !platform::CheckJsonNesting(text, pointer, reason)) {
    error = pointer + ": " + reason;
    return std::nullopt;
  }
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = "/: expected an object";
    return std::nullopt;
  }
  SaveData d;
  auto version = j.find("testVersion");
  // An unsigned number is checked as one: read as int64_t, 2^64 - 1 would pass as -1.
  const bool inRange = version != j.end() &&
                       (version->is_number_unsigned() ? version->get<uint64_t>() <= uint64_t{INT32_MAX}
                                                      : version->is_number_integer() &&
                                                            version->get<int64_t>() >= INT32_MIN &&
                                                            version->get<int64_t>() <= INT32_MAX);
  if (!inRange) {
    error = "/testVersion: expected a 32-bit integer";
    return std::nullopt;
  }
  d.testVersion = version->get<int32_t>();
  auto user = j.find("userId");
  if (user == j.end() || !user->is_string()) {
    error = "/userId: expected a string";
    return std::nullopt;
  }
  d.userId = user->get<std::string>();
  auto sent = j.find("sentInstallReferrer");
  if (sent == j.end() || !sent->is_boolean()) {
    error = "/sentInstallReferrer: expected true or false";
    return std::nullopt;
  }
  d.sentInstallReferrer = sent->get<bool>();
  return d;
}

std::string CpiTestKit::EventBody::ToJson() const {
  Json j;
  j["userId"] = userId;
  j["applicationName"] = applicationName;
  j["eventName"] = eventName;
  j["parameters"] = parameters ? Json(*parameters) : Json(nullptr);
  return Dump(j);
}

// ---- Component

void CpiTestKit::VisitFields(platform::FieldVisitor& v) {
  v("testVersion", testVersion);
  v("engagementEventInterval", engagementEventInterval);
  v("webglCpiTestKit", webglCpiTestKit);
}

std::string CpiTestKit::EventServerUrl() {
  return "https://" + platform::Network::Settings().analyticsHost + "/send-event";
}

void CpiTestKit::EnsureStarted() {
  if (started) return;
  started = true;
  platform::Preferences::SetStringMerge(saveDataKey, &MergeSaveData);

  std::optional<std::string> interstitial = AdKeys::Instantiate()->MaxInterstitialAdUnitId();
  isCpiTest = !interstitial || interstitial->empty();
  if (isCpiTest) {
    const auto& settings = platform::Network::Settings();
    if (settings.analyticsRefused) {
      // Why was logged when the settings were read.
    } else if (settings.analyticsHost.empty()) {
      // A desktop build usually has no analytics host, and that is fine; a phone build without one
      // is misconfigured.
      const std::string message = "CpiTestKit: no analytics endpoint host configured (BAMBOO_ANALYTICS_HOST or " +
                                  platform::ConfigDir() + "/settings.json); events are not sent";
      if (platform::JavaBridge::Current().HasJavaEnvironment())
        Log::Warning(message);
      else
        Log::Info(message);
    }
    else if (settings.analyticsApiKey.empty())
      Log::Warning("CpiTestKit: no analytics API key configured (BAMBOO_ANALYTICS_API_KEY)");
  }

  const bool firstOpen = !LoadSaveData();
  if (firstOpen) {
    saveData = SaveData{testVersion, platform::NewGuid(), false};
    SendEventToServer(saveData.userId, "first_open");
  }
  if (!saveData.sentInstallReferrer) installReferrerWrapper = std::make_unique<InstallReferrerWrapper>();
  SendEventToServer(saveData.userId, "session_start");
  if (firstOpen) Save();
}

bool CpiTestKit::LoadSaveData() {
  std::string text = platform::Preferences::GetString(saveDataKey, "");
  if (text.empty()) return false;
  std::string error;
  if (auto read = SaveData::FromJson(text, error)) {
    saveData = *read;
    return true;
  }
  // Treated as a first open, but the text is kept for whoever wants to look at it.
  std::string aside = AsideKey();
  platform::Preferences::SetString(aside, text);
  Log::Error(std::string("CpiTestKit: saved record \"") + saveDataKey + "\" is unreadable: " + error +
             "; kept as \"" + aside + "\", starting as a new installation");
  return false;
}

void CpiTestKit::OnLevelStart() {
  EnsureStarted();
  if (webglCpiTestKit) webglCpiTestKit->OnLevelStart();
  SendEventToServer(saveData.userId, "level_start");
}

void CpiTestKit::OnLevelEnd(bool justLooped) {
  EnsureStarted();
  if (webglCpiTestKit) webglCpiTestKit->OnLevelEnd(justLooped);
  SendEventToServer(saveData.userId, "level_end");
  if (justLooped) SendEventToServer(saveData.userId, "level_loop");
}

void CpiTestKit::FrameTick() {
  const int32_t frame = platform::Time::frameCount();
  if (frame != lastUpdateFrame) {
    lastUpdateFrame = frame;
    // Real time, capped so a stall (paused, in the background) counts as at most 0.05 s.
    time += std::min(platform::Time::unscaledDeltaTime(), 0.05f);
    if (time >= engagementEventInterval) {
      SendEventToServer(saveData.userId, "engagement");
      time -= engagementEventInterval;
    }
  }

  if (!installReferrerWrapper) return;
  std::optional<InstallReferrerWrapper::Result> result = installReferrerWrapper->TryGetResult();
  if (!result) return;
  if (!result->Error()) {
    SendEventToServer(saveData.userId, "install_referrer", result->ToJson());
    saveData.sentInstallReferrer = true;
    Save();
  }
  // A failed collection is retried at the next launch, since the flag stays false.
  installReferrerWrapper.reset();
}

void CpiTestKit::SendEventToServer(const std::string& userId, const std::string& key,
                                   const std::optional<std::string>& parameterJson) {
  if (!isCpiTest) return;
  const auto& settings = platform::Network::Settings();
  if (settings.analyticsHost.empty()) return;  // warned once at start-up
  EventBody body;
  body.userId = userId;
  body.applicationName = platform::AppIdentity::ProductName();
  if (saveData.testVersion > 0) body.applicationName += "_" + std::to_string(saveData.testVersion);
  body.eventName = key;
  body.parameters = parameterJson;

  platform::HttpRequest request;
  request.url = EventServerUrl();
  request.method = "POST";
  request.headers = {{"Content-Type", "application/json"}, {"x-api-key", settings.analyticsApiKey}};
  request.body = body.ToJson();
  // The handler outlives nothing of ours: it only logs.
  platform::Network::Client().Send(std::move(request), [](const platform::HttpResponse& r) {
    if (!r.ok) Log::Error("Error: " + r.error);
  });
}

void CpiTestKit::Save() {
  platform::Preferences::SetString(saveDataKey, saveData.ToJson());
  platform::Preferences::Save();
  // What was stored may be another game's record merged with this one: the events go on under
  // the installation's id.
  std::string error;
  if (auto stored = SaveData::FromJson(platform::Preferences::GetString(saveDataKey), error)) saveData = *stored;
}

}  // namespace Morup::HyperCasual
