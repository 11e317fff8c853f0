#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform {

// A Java object (a class object too) held by the game. nullptr stands for Java's null.
class JavaObject {
 public:
  explicit JavaObject(std::string className) : className_(std::move(className)) {}
  virtual ~JavaObject() = default;
  JavaObject(const JavaObject&) = delete;
  JavaObject& operator=(const JavaObject&) = delete;
  const std::string& ClassName() const { return className_; }

 private:
  std::string className_;
};
using JavaRef = std::shared_ptr<JavaObject>;

// An argument or a result. monostate: null (object or string) or no value (void).
// int32_t arguments travel boxed (java.lang.Integer) where the Java side expects an object.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, std::string, JavaRef>;

// The Java type a call or field read expects, as a JNI signature would give it.
enum class JavaType { Void, Bool, Int, Long, Float, String, Object };

// A Java exception, or a Java environment that is not there; what() is the Java message.
class JavaException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The game's side of a Java interface proxy: the Java side calls Invoke by method name, on a
// thread of its own choosing.
class JavaProxyHandler {
 public:
  virtual ~JavaProxyHandler() = default;
  virtual const std::string& InterfaceName() const = 0;
  virtual JavaValue Invoke(const std::string& method, const std::vector<JavaValue>& args) = 0;
};

// The bridge to Java. Every operation throws JavaException when the Java side throws, when a
// class, member or signature does not exist, or when there is no Java environment at all.
class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  virtual JavaRef FindClass(const std::string& className) = 0;
  virtual JavaValue GetStaticField(const JavaRef& cls, const std::string& field, JavaType type) = 0;
  virtual JavaValue CallStatic(const JavaRef& cls, const std::string& method, JavaType returns,
                               const std::vector<JavaValue>& args) = 0;
  virtual JavaRef NewObject(const std::string& className, const std::vector<JavaValue>& args) = 0;
  virtual JavaValue Call(const JavaRef& object, const std::string& method, JavaType returns,
                         const std::vector<JavaValue>& args) = 0;
  virtual JavaValue GetField(const JavaRef& object, const std::string& field, JavaType type) = 0;
  // A Java object implementing handler->InterfaceName(), dispatching its methods to the handler.
  virtual JavaRef NewProxy(std::shared_ptr<JavaProxyHandler> handler) = 0;
  // False where there is no Java at all (the desktop): a failing Java call there is expected, and
  // callers report it at information level instead of as an error.
  virtual bool HasJavaEnvironment() const { return true; }

  // The bridge in use: the desktop one unless a port or a test installed another.
  static JavaBridge& Current();
  // nullptr restores the desktop bridge.
  static void SetCurrent(std::shared_ptr<JavaBridge> bridge);
};

// The engine's Android player class and its static field holding the current activity.
inline constexpr const char* kJavaPlayerClass = "com.bambooduel.platform.GamePlayer";
inline constexpr const char* kJavaCurrentActivityField = "currentActivity";

}  // namespace platform
