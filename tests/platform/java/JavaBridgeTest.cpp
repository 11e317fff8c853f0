/*
 * Exercises the Java bridge through the Java helper calls, first with the desktop bridge, where
 * every operation throws, and then with a fake phone that answers by class and member name. The
 * helpers go through one process-wide current bridge, so a test that needs the phone installs it
 * with a scoped UseBridge. The phone must be declared before that guard, so that the guard is
 * destroyed first and the bridge is put back while the phone still exists. The last test also
 * covers a callback arriving on a second thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/java/DesktopJavaBridge.h"
#include "platform/java/FakePhone.h"
#include "platform/java/JavaCalls.h"

using namespace platform;

namespace {

// Installs a bridge for one test and puts the desktop one back.
struct UseBridge {
  // Setting null in the destructor brings the desktop bridge back, also when a failed ASSERT
  // leaves the test early.
  explicit UseBridge(std::shared_ptr<JavaBridge> b) { JavaBridge::SetCurrent(std::move(b)); }
  ~UseBridge() { JavaBridge::SetCurrent(nullptr); }
};

// Only JavaException is caught; an exception of another kind escapes and fails the test. The fixed
// text for no exception lets a comparison with an expected message fail readably.
std::string ThrownMessage(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const JavaException& e) {
    return e.what();
  }
  return "(nothing thrown)";
}

}  // namespace

TEST(DesktopJavaBridge, EveryOperationFailsWithAJavaException) {
  DesktopJavaBridge b;
  // A real object is passed so that the expected message cannot be confused with a complaint about
  // a null argument.
  auto anObject = std::make_shared<JavaObject>("x");
  const std::string m = DesktopJavaBridge::kMessage;
  EXPECT_EQ(ThrownMessage([&] { b.FindClass("java.lang.Runtime"); }), m);
  EXPECT_EQ(ThrownMessage([&] { b.GetStaticField(anObject, "f", JavaType::Int); }), m);
  EXPECT_EQ(ThrownMessage([&] { b.CallStatic(anObject, "f", JavaType::Void, {}); }), m);
  EXPECT_EQ(ThrownMessage([&] { b.NewObject("x", {}); }), m);
  EXPECT_EQ(ThrownMessage([&] { b.Call(anObject, "f", JavaType::Void, {}); }), m);
  EXPECT_EQ(ThrownMessage([&] { b.GetField(anObject, "f", JavaType::Int); }), m);
  EXPECT_EQ(ThrownMessage([&] { b.NewProxy(nullptr); }), m);
}

TEST(JavaBridge, DesktopIsCurrentUnlessAnotherIsInstalled) {
  EXPECT_EQ(ThrownMessage([] { Java::StaticObject(kJavaPlayerClass, kJavaCurrentActivityField); }),
            DesktopJavaBridge::kMessage);
  FakePhone phone;
  {
    UseBridge use(phone.shared());
    EXPECT_NE(Java::StaticObject(kJavaPlayerClass, kJavaCurrentActivityField), nullptr);
  }
  // The guard's scope has ended, so the desktop bridge must answer again although the phone is
  // still alive.
  EXPECT_EQ(ThrownMessage([] { Java::Class("java.lang.Runtime"); }), DesktopJavaBridge::kMessage);
}

TEST(FakeJavaWorld, AnswersByNameAndChecksTheSignature) {
  FakePhone phone;
  UseBridge use(phone.shared());
  JavaRef runtime = Java::CallStaticObject("java.lang.Runtime", "getRuntime");
  EXPECT_EQ(Java::CallInt(runtime, "availableProcessors"), 8);
  // Asking for a long where Java returns an int is a signature that does not exist.
  EXPECT_NE(ThrownMessage([&] { Java::CallLong(runtime, "availableProcessors"); }).find("NoSuchMethodError"),
            std::string::npos);
  // In Java freeMemory returns a long, so this is the same mismatch the other way round.
  EXPECT_NE(ThrownMessage([&] { Java::CallInt(runtime, "freeMemory"); }).find("NoSuchMethodError"), std::string::npos);
  EXPECT_EQ(ThrownMessage([] { Java::Class("android.os.Missing"); }),
            "java.lang.ClassNotFoundException: android.os.Missing");
  EXPECT_NE(ThrownMessage([] { Java::CallInt(nullptr, "x"); }).find("NullPointerException"), std::string::npos);
}

TEST(FakeJavaWorld, NullStringsAndOutParameters) {
  PhoneFacts facts;
  // A Java method may return null for a string; the fake phone does so for an absent fact, and it
  // must arrive as nullopt, not as an empty string.
  facts.country = std::nullopt;
  FakePhone phone(facts);
  UseBridge use(phone.shared());
  JavaRef locale = Java::CallStaticObject("java.util.Locale", "getDefault");
  EXPECT_EQ(Java::CallString(locale, "getLanguage"), std::optional<std::string>("ja"));
  EXPECT_EQ(Java::CallString(locale, "getCountry"), std::nullopt);

  JavaRef metrics = Java::New("android.util.DisplayMetrics");
  EXPECT_EQ(Java::FieldInt(metrics, "widthPixels"), 0);
  JavaRef activity = Java::StaticObject(kJavaPlayerClass, kJavaCurrentActivityField);
  JavaRef display = Java::CallObject(Java::CallObject(activity, "getWindowManager"), "getDefaultDisplay");
  // The Java method returns nothing and fills in the object it is given, so the fields that were 0
  // above are read again from the same reference.
  Java::CallVoid(display, "getRealMetrics", metrics);
  EXPECT_EQ(Java::FieldInt(metrics, "widthPixels"), 1080);
  EXPECT_EQ(Java::FieldInt(metrics, "heightPixels"), 2340);
  EXPECT_EQ(Java::FieldFloat(metrics, "density"), 2.625f);
}

TEST(FakeJavaWorld, FailsAnyMemberAsTold) {
  FakePhone phone;
  UseBridge use(phone.shared());
  // The key is the class name, a dot and the member. Only that member fails, which the
  // MANUFACTURER read below confirms.
  phone.world().FailAt("android.os.Build.MODEL", "java.lang.SecurityException: denied");
  EXPECT_EQ(ThrownMessage([] { Java::StaticString("android.os.Build", "MODEL"); }), "java.lang.SecurityException: denied");
  EXPECT_EQ(Java::StaticString("android.os.Build", "MANUFACTURER"), std::optional<std::string>("SHARP"));
  // Constructors are addressed as <init>. The kind Other stands for a failure of the bridge
  // itself, which must not surface as a JavaException.
  phone.world().FailAt("android.os.StatFs.<init>", "bridge broke", FakeJavaWorld::FailureKind::Other);
  try {
    Java::New("android.os.StatFs", std::string("/x"));
    FAIL() << "nothing thrown";
  } catch (const JavaException&) {
    FAIL() << "a bridge error is not a Java exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "bridge broke");
  }
  phone.world().ClearFailures();
  EXPECT_EQ(Java::StaticString("android.os.Build", "MODEL"), std::optional<std::string>("SH-54D"));
  // One failed read and one successful read: an access counts even when it was told to fail.
  EXPECT_EQ(phone.world().AccessCount("android.os.Build.MODEL"), 2);
}

namespace {
// Records the result code and the thread of the setup callback. Both fields are atomic because the
// callback writes them on another thread than the one that reads them.
struct CountingListener : JavaProxyHandler {
  std::string name = FakePhone::kListenerInterface;
  // Starts at -1 so that a callback that never came differs from the code 2 the test sends.
  std::atomic<int> finished{-1};
  std::atomic<std::thread::id> finishedOn{};
  const std::string& InterfaceName() const override { return name; }
  JavaValue Invoke(const std::string& method, const std::vector<JavaValue>& args) override {
    if (method == "onInstallReferrerSetupFinished") {
      finishedOn = std::this_thread::get_id();
      // Both lookups throw if the callback arrives without arguments or with a first one that is
      // not a 32-bit int, so a wrong call cannot pass as a result.
      finished = std::get<int32_t>(args.at(0));
    }
    return {};
  }
};
}  // namespace

TEST(FakePhone, CallsTheListenerBackFromAnotherThread) {
  FakePhone phone;
  UseBridge use(phone.shared());
  auto listener = std::make_shared<CountingListener>();
  JavaRef activity = Java::StaticObject(kJavaPlayerClass, kJavaCurrentActivityField);
  JavaRef client = Java::CallObject(Java::CallStaticObject(FakePhone::kClientClass, "newBuilder", activity), "build");
  EXPECT_EQ(phone.Listener(), nullptr);
  Java::CallVoid(client, "startConnection", JavaBridge::Current().NewProxy(listener));
  EXPECT_EQ(phone.Listener(), listener);
  EXPECT_EQ(phone.StartConnectionCalls(), 1);
  std::thread t = phone.FinishSetupOnOtherThread(2);
  // Joining first guarantees that the callback has finished before its results are read;
  // destroying a thread that is still joinable would also end the process.
  t.join();
  EXPECT_EQ(listener->finished.load(), 2);
  EXPECT_NE(listener->finishedOn.load(), std::this_thread::get_id());
}
