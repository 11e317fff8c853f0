#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/java/JavaBridge.h"

namespace Morup::HyperCasual {

// Collects, once per installation, the store's install-referrer details, the advertising id and
// a set of device facts into one flat Result. Constructing it opens the service connection;
// TryGetResult, polled once per frame, returns nothing until the service has answered, then the
// result once (assembled synchronously in that frame), then nothing for ever.
class InstallReferrerWrapper {
 public:
  static constexpr const char* CLIENT_CLASS = "com.android.installreferrer.api.InstallReferrerClient";

  // The service's connection callbacks, as a Java proxy. They may come on any Java thread: each
  // only publishes atomically; the main thread polls Done and ResponseCode.
  class Listener final : public platform::JavaProxyHandler {
   public:
    static constexpr const char* Interface = "com.android.installreferrer.api.InstallReferrerStateListener";

    // A code has come, or the service disconnected.
    bool Done() const;
    std::optional<int32_t> ResponseCode() const;

    void onInstallReferrerSetupFinished(int32_t responseCode);
    void onInstallReferrerServiceDisconnected();

    const std::string& InterfaceName() const override;
    platform::JavaValue Invoke(const std::string& method, const std::vector<platform::JavaValue>& args) override;

   private:
    // Presence (bit 32) and code (low 32 bits) in one word, so a reader never sees one without
    // the other.
    std::atomic<uint64_t> responseCode{0};
    std::atomic<bool> disconnected{false};
  };

  // The record sent as the parameters of the "install_referrer" event. Its JSON has the 17 data
  // members below in this order; Error is not part of it. std::nullopt renders as null.
  class Result {
   public:
    // A failed collection: every data member stays without value or 0.
    explicit Result(std::string error);
    // Timestamps are kept as decimal text (a 64-bit value does not survive every JSON reader).
    Result(std::optional<std::string> referrer, int64_t clickTs, int64_t beginTs);

    // Fills gaid and members 5 to 17, reading each device fact in table order.
    void SetAdditionalInfo(std::optional<std::string> gaid);
    // None for a good result, the reason otherwise.
    const std::optional<std::string>& Error() const { return _error; }
    // The JSON text when Error is none or empty, else the Error text.
    std::string ToString() const;
    std::string ToJson() const;
    // ToString with the advertising id's value replaced by "withheld": it identifies the device,
    // so it goes to the analytics endpoint only, never into the log.
    std::string ToLogString() const;

    std::optional<std::string> installReferrer;
    std::optional<std::string> referrerClickTimestampSeconds;
    std::optional<std::string> installBeginTimestampSeconds;
    std::optional<std::string> gaid;
    std::optional<std::string> packageName;
    std::optional<std::string> appVersion;
    std::optional<std::string> osVersion;
    std::optional<std::string> deviceModel;
    std::optional<std::string> locale;
    std::optional<std::string> carrier;
    int32_t screenWidth = 0;   // real display width, px
    int32_t screenHeight = 0;  // real display height, px
    float screenDensity = 0;   // display density factor (1 = 160 dpi)
    int32_t cpuCores = 0;
    int32_t externalStorageTotalGb = 0;  // units of 2^30 bytes, rounded down
    int32_t externalStorageFreeGb = 0;
    std::optional<std::string> timezone;

   private:
    std::optional<std::string> _error;
  };

  // Opens the connection. Any failure (no Java environment, a missing class) is logged as
  // "InstallReferrerWrapper init exception: <message>" and the wrapper never gives a result.
  InstallReferrerWrapper();

  std::optional<Result> TryGetResult();

  // Device facts. Each catches its own errors: logs them and returns the fallback ("" or 0).
  static std::string GetAppVersion();
  static std::string GetOsVersion();
  static std::string GetDeviceModel();
  static std::string GetLocale();
  static std::string GetCarrier();
  static void GetScreenMetrics(int32_t& width, int32_t& height, float& density);
  static int32_t GetCpuCores();
  static void GetExternalStorageGb(int32_t& total, int32_t& free);
  static std::string GetTimezoneId();

 private:
  std::shared_ptr<Listener> listener;
  platform::JavaRef client;
  platform::JavaRef activity;
  std::optional<std::string> gaid;
};

}  // namespace Morup::HyperCasual
