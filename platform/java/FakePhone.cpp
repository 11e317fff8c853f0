#include "platform/java/FakePhone.h"

#include <mutex>

namespace platform {
namespace {

JavaValue Str(const std::optional<std::string>& s) { return s ? JavaValue(*s) : JavaValue(); }

}  // namespace

FakePhone::FakePhone(PhoneFacts facts) : facts_(std::make_shared<PhoneFacts>(std::move(facts))) { Build(); }

void FakePhone::Build() {
  FakeJavaWorld& w = *world_;
  auto facts = facts_;  // read at call time, so a test may change them after construction
  using Args = FakeJavaWorld::Args;

  // Package manager and its package info
  auto packageManager = w.MakeObject("android.content.pm.PackageManager");
  packageManager->methods["getPackageInfo"] = [&w, facts](const Args& a) -> JavaValue {
    if (a.size() != 2 || !std::holds_alternative<std::string>(a[0]) || !std::holds_alternative<int32_t>(a[1]))
      throw JavaException("java.lang.IllegalArgumentException: getPackageInfo(String, int)");
    auto info = w.MakeObject("android.content.pm.PackageInfo");
    info->fields["versionName"] = Str(facts->versionName);
    return JavaRef(info);
  };

  // Telephony
  auto telephony = w.MakeObject("android.telephony.TelephonyManager");
  telephony->methods["getNetworkOperatorName"] = [facts](const Args&) { return Str(facts->operatorName); };

  // Display
  auto display = w.MakeObject("android.view.Display");
  display->methods["getRealMetrics"] = [facts](const Args& a) -> JavaValue {
    auto* ref = a.empty() ? nullptr : std::get_if<JavaRef>(&a[0]);
    auto* metrics = ref ? dynamic_cast<FakeJavaWorld::Object*>(ref->get()) : nullptr;
    if (!metrics) throw JavaException("java.lang.NullPointerException: getRealMetrics(null)");
    metrics->fields["widthPixels"] = facts->widthPixels;
    metrics->fields["heightPixels"] = facts->heightPixels;
    metrics->fields["density"] = facts->density;
    return {};
  };
  auto windowManager = w.MakeObject("android.view.WindowManager");
  windowManager->methods["getDefaultDisplay"] = [display, facts](const Args&) {
    return facts->hasDisplay ? JavaValue(JavaRef(display)) : JavaValue();
  };
  w.DefineClass("android.util.DisplayMetrics").constructor = [&w](const Args&) {
    auto m = w.MakeObject("android.util.DisplayMetrics");
    m->fields["widthPixels"] = int32_t{0};
    m->fields["heightPixels"] = int32_t{0};
    m->fields["density"] = 0.0f;
    return m;
  };

  // The activity
  auto activity = w.MakeObject(kActivityClass);
  activity->methods["getPackageManager"] = [packageManager](const Args&) { return JavaValue(JavaRef(packageManager)); };
  activity->methods["getSystemService"] = [telephony, facts](const Args& a) -> JavaValue {
    if (a.size() == 1 && a[0] == JavaValue(std::string("phone")) && facts->hasTelephony) return JavaRef(telephony);
    return {};
  };
  activity->methods["getWindowManager"] = [windowManager, facts](const Args&) {
    return facts->hasWindowManager ? JavaValue(JavaRef(windowManager)) : JavaValue();
  };
  w.DefineClass(kJavaPlayerClass).staticFields[kJavaCurrentActivityField] = [activity] { return JavaValue(JavaRef(activity)); };

  // Install-referrer client
  auto details = w.MakeObject(kDetailsClass);
  details->methods["getInstallReferrer"] = [facts](const Args&) { return Str(facts->installReferrer); };
  details->methods["getReferrerClickTimestampSeconds"] = [facts](const Args&) {
    return JavaValue(facts->referrerClickTimestampSeconds);
  };
  details->methods["getInstallBeginTimestampSeconds"] = [facts](const Args&) {
    return JavaValue(facts->installBeginTimestampSeconds);
  };
  auto client = w.MakeObject(kClientClass);
  auto listener = listener_;
  auto listenerMutex = listenerMutex_;
  client->methods["startConnection"] = [listener, listenerMutex](const Args& a) -> JavaValue {
    auto handler = a.size() == 1 ? FakeJavaWorld::HandlerOf(a[0]) : nullptr;
    if (!handler) throw JavaException("java.lang.IllegalArgumentException: startConnection needs a listener");
    std::lock_guard lock(*listenerMutex);
    *listener = handler;
    return {};
  };
  client->methods["endConnection"] = [](const Args&) { return JavaValue(); };
  client->methods["getInstallReferrer"] = [details, facts](const Args&) {
    return facts->referrerDetailsNull ? JavaValue() : JavaValue(JavaRef(details));
  };
  auto builder = w.MakeObject("com.android.installreferrer.api.InstallReferrerClient$Builder");
  builder->methods["build"] = [client](const Args&) { return JavaValue(JavaRef(client)); };
  w.DefineClass(kClientClass).staticMethods["newBuilder"] = [builder](const Args& a) -> JavaValue {
    if (a.size() != 1 || !std::holds_alternative<JavaRef>(a[0]))
      throw JavaException("java.lang.IllegalArgumentException: newBuilder(Context)");
    return JavaRef(builder);
  };
  w.DefineClass(kListenerInterface);

  // Advertising id
  auto adInfo = w.MakeObject("com.google.android.gms.ads.identifier.AdvertisingIdClient$Info");
  adInfo->methods["getId"] = [facts](const Args&) { return Str(facts->advertisingId); };
  w.DefineClass(kAdvertisingClient).staticMethods["getAdvertisingIdInfo"] = [adInfo, facts](const Args&) {
    return facts->advertisingInfoNull ? JavaValue() : JavaValue(JavaRef(adInfo));
  };

  // Build
  auto& build = w.DefineClass("android.os.Build");
  build.staticFields["MODEL"] = [facts] { return Str(facts->model); };
  build.staticFields["MANUFACTURER"] = [facts] { return Str(facts->manufacturer); };
  w.DefineClass("android.os.Build$VERSION").staticFields["RELEASE"] = [facts] { return Str(facts->release); };

  // Locale
  auto locale = w.MakeObject("java.util.Locale");
  locale->methods["getLanguage"] = [facts](const Args&) { return Str(facts->language); };
  locale->methods["getCountry"] = [facts](const Args&) { return Str(facts->country); };
  w.DefineClass("java.util.Locale").staticMethods["getDefault"] = [locale](const Args&) {
    return JavaValue(JavaRef(locale));
  };

  // Runtime
  auto runtime = w.MakeObject("java.lang.Runtime");
  runtime->methods["availableProcessors"] = [facts](const Args&) { return JavaValue(facts->availableProcessors); };
  w.DefineClass("java.lang.Runtime").staticMethods["getRuntime"] = [runtime](const Args&) {
    return JavaValue(JavaRef(runtime));
  };

  // Storage
  auto directory = w.MakeObject("java.io.File");
  directory->methods["getPath"] = [facts](const Args&) { return Str(facts->externalStoragePath); };
  w.DefineClass("android.os.Environment").staticMethods["getExternalStorageDirectory"] = [directory](const Args&) {
    return JavaValue(JavaRef(directory));
  };
  w.DefineClass("android.os.StatFs").constructor = [&w, facts](const Args& a) {
    if (a.size() != 1 || !std::holds_alternative<std::string>(a[0]))
      throw JavaException("java.lang.NullPointerException: StatFs(null)");
    auto stat = w.MakeObject("android.os.StatFs");
    stat->methods["getBlockSizeLong"] = [facts](const Args&) { return JavaValue(facts->blockSize); };
    stat->methods["getBlockCountLong"] = [facts](const Args&) { return JavaValue(facts->blockCount); };
    stat->methods["getAvailableBlocksLong"] = [facts](const Args&) { return JavaValue(facts->availableBlocks); };
    return stat;
  };

  // Time zone
  auto timeZone = w.MakeObject("java.util.TimeZone");
  timeZone->methods["getID"] = [facts](const Args&) { return Str(facts->timeZoneId); };
  w.DefineClass("java.util.TimeZone").staticMethods["getDefault"] = [timeZone](const Args&) {
    return JavaValue(JavaRef(timeZone));
  };
}

std::shared_ptr<JavaProxyHandler> FakePhone::Listener() const {
  std::lock_guard lock(*listenerMutex_);
  return *listener_;
}

void FakePhone::FinishSetup(int32_t responseCode) {
  if (auto l = Listener()) l->Invoke("onInstallReferrerSetupFinished", {responseCode});
}

void FakePhone::Disconnect() {
  if (auto l = Listener()) l->Invoke("onInstallReferrerServiceDisconnected", {});
}

std::thread FakePhone::FinishSetupOnOtherThread(int32_t responseCode) {
  auto l = Listener();
  return std::thread([l, responseCode] {
    if (l) l->Invoke("onInstallReferrerSetupFinished", {responseCode});
  });
}

}  // namespace platform
