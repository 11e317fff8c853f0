/*
 * Asks Android's install-referrer service, through the Java bridge, how the app came to be
 * installed, and joins the answer with facts about the device in one JSON record. The constructor
 * opens the connection, the listener's callbacks leave their outcome in atomics, and TryGetResult
 * polls those until there is something to report. It then closes the connection, builds the result
 * and lets go of client and listener, so a wrapper yields at most one result. Failures become an
 * error result or a logged default and do not reach the caller as Java exceptions.
 */
#include "HyperCasual/CpiTest/Scripts/InstallReferrerWrapper.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/AppIdentity.h"
#include "platform/core/FloatText.h"
#include "platform/core/Log.h"
#include "platform/java/JavaBridge.h"
#include "platform/java/JavaCalls.h"

using platform::Java;
using platform::JavaException;
using platform::JavaRef;
using platform::Log;

namespace Morup::HyperCasual {
namespace {

// Flag bit just above the 32 bits of the response code. It tells an answer of 0, stored as
// 0x100000000, from a word that holds no answer yet.
constexpr uint64_t Present = uint64_t{1} << 32;

// Looked up anew at each call, so the device readers don't depend on the activity the constructor
// stored.
JavaRef CurrentActivity() { return Java::StaticObject(platform::kJavaPlayerClass, platform::kJavaCurrentActivityField); }

// Keeps an absent value apart from an empty one: no string becomes JSON null, an empty string
// stays "".
nlohmann::ordered_json Text(const std::optional<std::string>& s) {
  return s ? nlohmann::ordered_json(*s) : nlohmann::ordered_json(nullptr);
}

// The float's shortest decimal form, so 2.625f stays "2.625" and 1.1f is "1.1", not 1.100000023841858.
nlohmann::ordered_json ShortestFloat(float f) {
  // JSON has no number for NaN or infinity, so these become null.
  if (!std::isfinite(f)) return nullptr;
  return platform::ShortestDecimal(f);
}

int32_t FloorToInt(double v) {
  // Rounds towards minus infinity, so 114.4 gives 114 and -0.5 gives -1. The negated comparison
  // below is also true for NaN, which therefore ends up as the minimum instead of reaching the
  // cast.
  double f = std::floor(v);
  // Out of range cannot be represented; clamp rather than overflow.
  if (!(f >= static_cast<double>(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
  if (f > static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(f);
}

void LogReaderError(const char* reader, const std::exception& e) {
  Log::Error(std::string("InstallReferrerWrapper.") + reader + ": " + e.what());
}

}  // namespace

// ---- Listener

bool InstallReferrerWrapper::Listener::Done() const {
  // Either callback ends the wait. The acquire loads pair with the release stores in the
  // callbacks, which may run on another thread than the one polling.
  return (responseCode.load(std::memory_order_acquire) & Present) != 0 || disconnected.load(std::memory_order_acquire);
}

std::optional<int32_t> InstallReferrerWrapper::Listener::ResponseCode() const {
  uint64_t word = responseCode.load(std::memory_order_acquire);
  if (!(word & Present)) return std::nullopt;
  // The low half is turned back into a signed number, so a stored 0x1FFFFFFFF comes out as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(word & 0xFFFFFFFFu));
}

void InstallReferrerWrapper::Listener::onInstallReferrerSetupFinished(int32_t code) {
  // Flag and code go out in one store, so a reader can't see the flag without its code. The cast
  // through uint32_t keeps a negative code within the low half.
  responseCode.store(Present | static_cast<uint32_t>(code), std::memory_order_release);
}

void InstallReferrerWrapper::Listener::onInstallReferrerServiceDisconnected() {
  disconnected.store(true, std::memory_order_release);
}

const std::string& InstallReferrerWrapper::Listener::InterfaceName() const {
  // Static because the method returns a reference, which has to outlive the call.
  static const std::string name = Interface;
  return name;
}

platform::JavaValue InstallReferrerWrapper::Listener::Invoke(const std::string& method,
                                                             const std::vector<platform::JavaValue>& args) {
  // Java calls arrive here by method name. A setup call counts only with exactly one int32_t
  // argument; anything else that doesn't match is ignored, and every call is answered with an
  // empty value.
  if (method == "onInstallReferrerSetupFinished" && args.size() == 1) {
    if (auto* code = std::get_if<int32_t>(&args[0])) onInstallReferrerSetupFinished(*code);
  } else if (method == "onInstallReferrerServiceDisconnected") {
    onInstallReferrerServiceDisconnected();
  }
  return {};
}

// ---- Result

InstallReferrerWrapper::Result::Result(std::string error) : _error(std::move(error)) {}

// The timestamps are kept as decimal text, so they appear in the JSON as strings, not numbers.
InstallReferrerWrapper::Result::Result(std::optional<std::string> referrer, int64_t clickTs, int64_t beginTs)
    : installReferrer(std::move(referrer)),
      referrerClickTimestampSeconds(std::to_string(clickTs)),
      installBeginTimestampSeconds(std::to_string(beginTs)) {}

// The device readers below catch their own exceptions and fall back to "" or 0, so one failed fact
// leaves the rest of the record intact.
void InstallReferrerWrapper::Result::SetAdditionalInfo(std::optional<std::string> gaidValue) {
  gaid = std::move(gaidValue);
  packageName = platform::AppIdentity::Identifier();
  appVersion = GetAppVersion();
  osVersion = GetOsVersion();
  deviceModel = GetDeviceModel();
  locale = GetLocale();
  carrier = GetCarrier();
  GetScreenMetrics(screenWidth, screenHeight, screenDensity);
  cpuCores = GetCpuCores();
  GetExternalStorageGb(externalStorageTotalGb, externalStorageFreeGb);
  timezone = GetTimezoneId();
}

std::string InstallReferrerWrapper::Result::ToJson() const {
  nlohmann::ordered_json j;
  // ordered_json writes members in the order they are assigned, so moving these lines changes the
  // text that is sent.
  j["installReferrer"] = Text(installReferrer);
  j["referrerClickTimestampSeconds"] = Text(referrerClickTimestampSeconds);
  j["installBeginTimestampSeconds"] = Text(installBeginTimestampSeconds);
  j["gaid"] = Text(gaid);
  j["packageName"] = Text(packageName);
  j["appVersion"] = Text(appVersion);
  j["osVersion"] = Text(osVersion);
  j["deviceModel"] = Text(deviceModel);
  j["locale"] = Text(locale);
  j["carrier"] = Text(carrier);
  j["screenWidth"] = screenWidth;
  j["screenHeight"] = screenHeight;
  j["screenDensity"] = ShortestFloat(screenDensity);
  j["cpuCores"] = cpuCores;
  j["externalStorageTotalGb"] = externalStorageTotalGb;
  j["externalStorageFreeGb"] = externalStorageFreeGb;
  j["timezone"] = Text(timezone);
  // Replace, not throw, on text that is not UTF-8: it comes from the phone.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string InstallReferrerWrapper::Result::ToLogString() const {
  // Works on a copy, because the real gaid is still needed for the event. A missing gaid stays
  // null, so the log still shows whether there was one.
  Result shown = *this;
  if (shown.gaid) shown.gaid = "withheld";
  return shown.ToString();
}

std::string InstallReferrerWrapper::Result::ToString() const {
  // An empty error text counts as no error here and gives the JSON.
  if (!_error || _error->empty()) return ToJson();
  return *_error;
}

// ---- Wrapper

InstallReferrerWrapper::InstallReferrerWrapper() {
  // A throw at any step lands in the handler below, which clears listener and client; TryGetResult
  // then returns nothing at every poll.
  try {
    activity = CurrentActivity();
    client = Java::CallObject(Java::CallStaticObject(CLIENT_CLASS, "newBuilder", activity), "build");
    listener = std::make_shared<Listener>();
    Java::CallVoid(client, "startConnection", platform::JavaBridge::Current().NewProxy(listener));
    Log::Info("InstallReferrerWrapper: startConnection called");
  } catch (const std::exception& e) {
    // On a desktop there is no install referrer to ask for: the same line, as information.
    const std::string message = std::string("InstallReferrerWrapper init exception: ") + e.what();
    if (platform::JavaBridge::Current().HasJavaEnvironment())
      Log::Error(message);
    else
      Log::Info(message);
    listener.reset();
    client.reset();
  }
}

std::optional<InstallReferrerWrapper::Result> InstallReferrerWrapper::TryGetResult() {
  // Cheap enough to call every frame: it returns nothing while the answer is pending, after a
  // failed start, and once the result has been handed out.
  if (!listener || !listener->Done() || !client) return std::nullopt;
  std::optional<int32_t> code = listener->ResponseCode();
  std::optional<Result> result;
  // No code means that only the disconnect was seen, and the message then ends after
  // "ResponseCode: "; a code of 2 gives "ResponseCode: 2". If code 0 and a disconnect have both
  // arrived, the code decides and the details are requested.
  if (!code || *code != 0) {
    try {
      // Has its own try block so that a failure to close is only logged and the response code is
      // still reported.
      Java::CallVoid(client, "endConnection");
    } catch (const std::exception& e) {
      LogReaderError("endConnection", e);
    }
    result.emplace("ResponseCode: " + (code ? std::to_string(*code) : std::string()));
  } else {
    try {
      JavaRef details = Java::CallObject(client, "getInstallReferrer");
      if (!details) {
        Java::CallVoid(client, "endConnection");
        result.emplace("ReferrerDetails null");
      } else {
        // The three values are copied out first, then the connection is closed, before the
        // separate request for the advertising id.
        std::optional<std::string> referrer = Java::CallString(details, "getInstallReferrer");
        int64_t click = Java::CallLong(details, "getReferrerClickTimestampSeconds");
        int64_t begin = Java::CallLong(details, "getInstallBeginTimestampSeconds");
        Java::CallVoid(client, "endConnection");
        // A throw from here on replaces the whole result with an error, even though the referrer
        // has been read; CpiTestKit then leaves its flag false and tries again at the next launch.
        // A null info only leaves the gaid empty.
        JavaRef info = Java::CallStaticObject("com.google.android.gms.ads.identifier.AdvertisingIdClient",
                                              "getAdvertisingIdInfo", activity);
        gaid = info ? Java::CallString(info, "getId") : std::nullopt;
        result.emplace(std::move(referrer), click, begin);
        result->SetAdditionalInfo(gaid);
      }
    } catch (const JavaException& e) {
      // Caught ahead of the general handler so that failures on the Java side carry their own
      // prefix.
      result.emplace(std::string("AndroidJavaException: ") + e.what());
    } catch (const std::exception& e) {
      result.emplace(std::string("Exception: ") + e.what());
    }
  }
  // Every branch above has set the result, so it can be dereferenced for the log. Clearing these
  // two is what makes later calls return nothing.
  listener.reset();
  client.reset();
  Log::Info("InstallReferrerWrapper done : " + result->ToLogString());
  return result;
}

// ---- Device facts

std::string InstallReferrerWrapper::GetAppVersion() {
  try {
    JavaRef pm = Java::CallObject(CurrentActivity(), "getPackageManager");
    JavaRef info = Java::CallObject(pm, "getPackageInfo", platform::AppIdentity::Identifier(), int32_t{0});
    // A null versionName becomes "", the same value as after a failure, but without a log line.
    return Java::FieldString(info, "versionName").value_or("");
  } catch (const std::exception& e) {
    LogReaderError("GetAppVersion", e);
    return "";
  }
}

std::string InstallReferrerWrapper::GetOsVersion() {
  try {
    // The dollar sign is Java's binary name for a nested class; the bridge is given VERSION inside
    // Build.
    return Java::StaticString("android.os.Build$VERSION", "RELEASE").value_or("");
  } catch (const std::exception& e) {
    LogReaderError("GetOsVersion", e);
    return "";
  }
}

std::string InstallReferrerWrapper::GetDeviceModel() {
  try {
    std::string model = Java::StaticString("android.os.Build", "MODEL").value_or("");
    std::string manufacturer = Java::StaticString("android.os.Build", "MANUFACTURER").value_or("");
    // "Acme" and "X1" give "Acme X1"; without a manufacturer the model stands alone, with no
    // leading space.
    return manufacturer.empty() ? model : manufacturer + " " + model;
  } catch (const std::exception& e) {
    LogReaderError("GetDeviceModel", e);
    return "";
  }
}

std::string InstallReferrerWrapper::GetLocale() {
  try {
    JavaRef locale = Java::CallStaticObject("java.util.Locale", "getDefault");
    std::string language = Java::CallString(locale, "getLanguage").value_or("");
    std::string country = Java::CallString(locale, "getCountry").value_or("");
    // "en" and "US" give "en_US". The underscore stays when the country is empty, as in "en_".
    return language + "_" + country;
  } catch (const std::exception& e) {
    LogReaderError("GetLocale", e);
    return "";
  }
}

std::string InstallReferrerWrapper::GetCarrier() {
  try {
    JavaRef telephony = Java::CallObject(CurrentActivity(), "getSystemService", std::string("phone"));
    // A device without a telephony service has no carrier; that is not logged as an error.
    if (!telephony) return "";
    return Java::CallString(telephony, "getNetworkOperatorName").value_or("");
  } catch (const std::exception& e) {
    LogReaderError("GetCarrier", e);
    return "";
  }
}

void InstallReferrerWrapper::GetScreenMetrics(int32_t& width, int32_t& height, float& density) {
  // Zeroed before the try block so that whatever has not been read when a call throws is 0, not
  // the caller's old value.
  width = 0;
  height = 0;
  density = 0;
  try {
    JavaRef windowManager = Java::CallObject(CurrentActivity(), "getWindowManager");
    JavaRef display = windowManager ? Java::CallObject(windowManager, "getDefaultDisplay") : nullptr;
    JavaRef metrics = Java::New("android.util.DisplayMetrics");
    // getRealMetrics fills the object passed to it. Without a display the fields are read as the
    // constructor left them.
    if (display) Java::CallVoid(display, "getRealMetrics", metrics);
    width = Java::FieldInt(metrics, "widthPixels");
    height = Java::FieldInt(metrics, "heightPixels");
    density = Java::FieldFloat(metrics, "density");
  } catch (const std::exception& e) {
    LogReaderError("GetScreenMetrics", e);
  }
}

int32_t InstallReferrerWrapper::GetCpuCores() {
  try {
    return Java::CallInt(Java::CallStaticObject("java.lang.Runtime", "getRuntime"), "availableProcessors");
  } catch (const std::exception& e) {
    LogReaderError("GetCpuCores", e);
    // 0 stands for unknown, since a running device has at least one core.
    return 0;
  }
}

void InstallReferrerWrapper::GetExternalStorageGb(int32_t& total, int32_t& free) {
  // Both start at 0, which is also what a failure before the sums leaves behind.
  total = 0;
  free = 0;
  try {
    JavaRef directory = Java::CallStaticObject("android.os.Environment", "getExternalStorageDirectory");
    std::optional<std::string> path = Java::CallString(directory, "getPath");
    JavaRef stat = path ? Java::New("android.os.StatFs", *path) : Java::New("android.os.StatFs", JavaRef());
    int64_t blockSize = Java::CallLong(stat, "getBlockSizeLong");
    int64_t blockCount = Java::CallLong(stat, "getBlockCountLong");
    int64_t availableBlocks = Java::CallLong(stat, "getAvailableBlocksLong");
    constexpr double PerGb = 9.313225746154785e-10;  // 2^-30
    // Multiplied as doubles, so a huge product can't overflow int64_t. Blocks of 4096 bytes times
    // 30,000,000 make about 114.4 units of 2^30 bytes, reported as 114; less than one whole unit
    // free is reported as 0.
    total = FloorToInt(static_cast<double>(blockSize) * static_cast<double>(blockCount) * PerGb);
    free = FloorToInt(static_cast<double>(blockSize) * static_cast<double>(availableBlocks) * PerGb);
  } catch (const std::exception& e) {
    LogReaderError("GetExternalStorageGb", e);
  }
}

std::string InstallReferrerWrapper::GetTimezoneId() {
  try {
    // Gives the zone's id, such as "Europe/Paris", not its current offset from UTC.
    return Java::CallString(Java::CallStaticObject("java.util.TimeZone", "getDefault"), "getID").value_or("");
  } catch (const std::exception& e) {
    LogReaderError("GetTimezoneId", e);
    return "";
  }
}

}  // namespace Morup::HyperCasual
