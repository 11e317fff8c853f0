/*
 * Turns typed one-line requests into JavaBridge operations and checks what comes back. A call
 * packs its C++ arguments into JavaValues, asks the bridge for a stated JavaType and, where a
 * result is wanted, unwraps the returned variant. Null survives for objects and strings, as
 * nullptr or std::nullopt; a number has no null form, so null throws there. Nothing is cached:
 * bridge and class are looked up on each call, so a newly installed bridge serves the next one.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/java/JavaBridge.h"

namespace platform {

// Typed calls through JavaBridge::Current(), so readers stay one line per Java call. Each throws
// JavaException as the bridge does; a result of the wrong kind is a JavaException too.
class Java {
 public:
  static JavaRef Class(const std::string& name) { return JavaBridge::Current().FindClass(name); }

  static JavaRef StaticObject(const std::string& cls, const std::string& field) {
    return AsObject(JavaBridge::Current().GetStaticField(Class(cls), field, JavaType::Object));
  }
  static std::optional<std::string> StaticString(const std::string& cls, const std::string& field) {
    return AsString(JavaBridge::Current().GetStaticField(Class(cls), field, JavaType::String));
  }
  template <class... A>
  static JavaRef CallStaticObject(const std::string& cls, const std::string& method, A&&... args) {
    return AsObject(JavaBridge::Current().CallStatic(Class(cls), method, JavaType::Object, Args(args...)));
  }

  template <class... A>
  static JavaRef New(const std::string& cls, A&&... args) {
    return JavaBridge::Current().NewObject(cls, Args(args...));
  }

  template <class... A>
  static JavaRef CallObject(const JavaRef& o, const std::string& method, A&&... args) {
    return AsObject(JavaBridge::Current().Call(o, method, JavaType::Object, Args(args...)));
  }
  template <class... A>
  static std::optional<std::string> CallString(const JavaRef& o, const std::string& method, A&&... args) {
    return AsString(JavaBridge::Current().Call(o, method, JavaType::String, Args(args...)));
  }
  template <class... A>
  static int64_t CallLong(const JavaRef& o, const std::string& method, A&&... args) {
    return As<int64_t>(JavaBridge::Current().Call(o, method, JavaType::Long, Args(args...)), method);
  }
  template <class... A>
  static int32_t CallInt(const JavaRef& o, const std::string& method, A&&... args) {
    return As<int32_t>(JavaBridge::Current().Call(o, method, JavaType::Int, Args(args...)), method);
  }
  template <class... A>
  static void CallVoid(const JavaRef& o, const std::string& method, A&&... args) {
    // The result is dropped unchecked, so unlike the other calls this one raises no
    // ClassCastException of its own.
    JavaBridge::Current().Call(o, method, JavaType::Void, Args(args...));
  }

  static std::optional<std::string> FieldString(const JavaRef& o, const std::string& field) {
    return AsString(JavaBridge::Current().GetField(o, field, JavaType::String));
  }
  static int32_t FieldInt(const JavaRef& o, const std::string& field) {
    return As<int32_t>(JavaBridge::Current().GetField(o, field, JavaType::Int), field);
  }
  static float FieldFloat(const JavaRef& o, const std::string& field) {
    return As<float>(JavaBridge::Current().GetField(o, field, JavaType::Float), field);
  }

 private:
  static JavaValue Arg(const std::string& s) { return s; }
  static JavaValue Arg(const char* s) { return std::string(s); }
  static JavaValue Arg(int32_t i) { return i; }
  // A null reference stays a JavaRef holding nullptr; it does not become monostate.
  static JavaValue Arg(const JavaRef& o) { return o; }
  template <class... A>
  static std::vector<JavaValue> Args(A&&... args) {
    // Overload resolution on Arg picks the variant alternative for each argument, and the braces
    // keep them in call order. No arguments give an empty vector.
    return std::vector<JavaValue>{Arg(args)...};
  }
  static JavaRef AsObject(const JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return nullptr;
    // The reference held here may itself be nullptr, so null reaches callers the same way in
    // either form.
    if (auto* o = std::get_if<JavaRef>(&v)) return *o;
    throw JavaException("java.lang.ClassCastException: not an object");
  }
  static std::optional<std::string> AsString(const JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return std::nullopt;
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    throw JavaException("java.lang.ClassCastException: not a string");
  }
  template <class T>
  static T As(const JavaValue& v, const std::string& member) {
    // The alternative must match exactly, with no widening: an int32_t 8 returned to CallLong
    // throws, as does monostate. The member name goes into the message to show which call it was.
    if (auto* t = std::get_if<T>(&v)) return *t;
    throw JavaException("java.lang.ClassCastException: " + member + " gave a value of another type");
  }
};

}  // namespace platform
