#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/java/JavaBridge.h"

namespace platform {

// A scripted Java world for tests: classes with static fields and methods and constructors,
// objects with methods and fields, all answering by name through std::function. Results are
// checked against the type the caller asked for, as a JNI signature would be. Any member can be
// told to fail. Thread-safe: proxies may be called back from other threads.
class FakeJavaWorld : public JavaBridge {
 public:
  using Args = std::vector<JavaValue>;
  using Method = std::function<JavaValue(const Args&)>;

  struct Object : JavaObject {
    using JavaObject::JavaObject;
    std::map<std::string, Method> methods;
    std::map<std::string, JavaValue> fields;  // also written by Java methods (out-parameters)
  };
  struct Proxy : JavaObject {
    Proxy(std::shared_ptr<JavaProxyHandler> h) : JavaObject(h->InterfaceName()), handler(std::move(h)) {}
    std::shared_ptr<JavaProxyHandler> handler;
  };
  struct ClassDef {
    std::map<std::string, std::function<JavaValue()>> staticFields;
    std::map<std::string, Method> staticMethods;
    std::function<std::shared_ptr<Object>(const Args&)> constructor;  // none: not constructible
  };

  enum class FailureKind {
    Java,   // a Java exception (JavaException)
    Other,  // an error of the bridge itself (std::runtime_error)
  };

  ClassDef& DefineClass(const std::string& name);
  std::shared_ptr<Object> MakeObject(const std::string& className);

  // Every later access to "<class>.<member>" fails with `message` ("<class>.<init>" for a
  // constructor; an object's members go by the object's class name).
  void FailAt(const std::string& member, const std::string& message, FailureKind kind = FailureKind::Java);
  void ClearFailures();
  // "<class>.<member>" of every access so far, in order (failed ones too).
  std::vector<std::string> Accesses() const;
  int AccessCount(const std::string& member) const;

  JavaRef FindClass(const std::string& className) override;
  JavaValue GetStaticField(const JavaRef& cls, const std::string& field, JavaType type) override;
  JavaValue CallStatic(const JavaRef& cls, const std::string& method, JavaType returns, const Args& args) override;
  JavaRef NewObject(const std::string& className, const Args& args) override;
  JavaValue Call(const JavaRef& object, const std::string& method, JavaType returns, const Args& args) override;
  JavaValue GetField(const JavaRef& object, const std::string& field, JavaType type) override;
  JavaRef NewProxy(std::shared_ptr<JavaProxyHandler> handler) override;

  // The handler behind a proxy object passed to a fake method, or nullptr.
  static std::shared_ptr<JavaProxyHandler> HandlerOf(const JavaValue& proxy);

 private:
  struct ClassObject : JavaObject {
    using JavaObject::JavaObject;
  };
  void Enter(const std::string& member);
  static JavaValue Checked(JavaValue v, JavaType type, const std::string& member);

  mutable std::recursive_mutex mutex_;
  std::map<std::string, ClassDef> classes_;
  std::map<std::string, std::pair<std::string, FailureKind>> failures_;
  std::vector<std::string> accesses_;
};

}  // namespace platform
