#pragma once
#include "platform/java/JavaBridge.h"

namespace platform {

// The desktop has no Java environment: every operation throws JavaException with kMessage.
class DesktopJavaBridge final : public JavaBridge {
 public:
  static constexpr const char* kMessage = "No Java environment on this platform";

  JavaRef FindClass(const std::string&) override { Fail(); }
  JavaValue GetStaticField(const JavaRef&, const std::string&, JavaType) override { Fail(); }
  JavaValue CallStatic(const JavaRef&, const std::string&, JavaType, const std::vector<JavaValue>&) override { Fail(); }
  JavaRef NewObject(const std::string&, const std::vector<JavaValue>&) override { Fail(); }
  JavaValue Call(const JavaRef&, const std::string&, JavaType, const std::vector<JavaValue>&) override { Fail(); }
  JavaValue GetField(const JavaRef&, const std::string&, JavaType) override { Fail(); }
  JavaRef NewProxy(std::shared_ptr<JavaProxyHandler>) override { Fail(); }
  bool HasJavaEnvironment() const override { return false; }

 private:
  [[noreturn]] static void Fail() { throw JavaException(kMessage); }
};

}  // namespace platform
