#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/java/FakeJavaWorld.h"

namespace platform {

// What the scripted phone answers. Defaults are those of an ordinary phone; std::nullopt is
// Java's null.
struct PhoneFacts {
  // Install-referrer service
  bool referrerDetailsNull = false;
  std::optional<std::string> installReferrer = "utm_source=google-play&utm_medium=organic";
  int64_t referrerClickTimestampSeconds = 1700000000;
  int64_t installBeginTimestampSeconds = 1700000042;
  // Advertising id
  bool advertisingInfoNull = false;
  std::optional<std::string> advertisingId = "38400000-8cf0-11bd-b23e-10b96e40000d";
  // Package
  std::optional<std::string> versionName = "1.4.2";
  // Build
  std::optional<std::string> release = "14";
  std::optional<std::string> model = "SH-54D";
  std::optional<std::string> manufacturer = "SHARP";
  // Locale
  std::optional<std::string> language = "ja";
  std::optional<std::string> country = "JP";
  // Telephony: no service at all when false
  bool hasTelephony = true;
  std::optional<std::string> operatorName = "NTT DOCOMO";
  // Display
  bool hasWindowManager = true;
  bool hasDisplay = true;
  int32_t widthPixels = 1080, heightPixels = 2340;
  float density = 2.625f;
  // Runtime
  int32_t availableProcessors = 8;
  // Storage
  std::optional<std::string> externalStoragePath = "/storage/emulated/0";
  int64_t blockSize = 4096;
  int64_t blockCount = 29360128;      // 112 GiB
  int64_t availableBlocks = 13107200;  // 50 GiB
  // Time zone
  std::optional<std::string> timeZoneId = "Asia/Tokyo";
};

// A FakeJavaWorld that answers as a phone's services do: the engine's player class with its
// current activity, the install-referrer client (its listener called back whenever and from
// whichever thread the test says), the advertising-id client, build, locale, telephony,
// display metrics, runtime, storage and time zone. Fail any member with world().FailAt.
class FakePhone {
 public:
  static constexpr const char* kClientClass = "com.android.installreferrer.api.InstallReferrerClient";
  static constexpr const char* kListenerInterface = "com.android.installreferrer.api.InstallReferrerStateListener";
  static constexpr const char* kDetailsClass = "com.android.installreferrer.api.ReferrerDetails";
  static constexpr const char* kAdvertisingClient = "com.google.android.gms.ads.identifier.AdvertisingIdClient";
  static constexpr const char* kActivityClass = "com.bambooduel.platform.GameActivity";

  explicit FakePhone(PhoneFacts facts = {});

  FakeJavaWorld& world() { return *world_; }
  std::shared_ptr<FakeJavaWorld> shared() { return world_; }
  PhoneFacts& facts() { return *facts_; }

  // The listener given to startConnection, nullptr before.
  std::shared_ptr<JavaProxyHandler> Listener() const;
  int StartConnectionCalls() const { return world_->AccessCount(std::string(kClientClass) + ".startConnection"); }
  int EndConnectionCalls() const { return world_->AccessCount(std::string(kClientClass) + ".endConnection"); }

  // The service's callbacks, on the calling thread.
  void FinishSetup(int32_t responseCode);
  void Disconnect();
  // The same from a thread of the phone's own; join it before looking.
  std::thread FinishSetupOnOtherThread(int32_t responseCode);

 private:
  void Build();
  std::shared_ptr<FakeJavaWorld> world_ = std::make_shared<FakeJavaWorld>();
  std::shared_ptr<PhoneFacts> facts_;
  std::shared_ptr<std::shared_ptr<JavaProxyHandler>> listener_ = std::make_shared<std::shared_ptr<JavaProxyHandler>>();
  std::shared_ptr<std::mutex> listenerMutex_ = std::make_shared<std::mutex>();
};

}  // namespace platform
