#include "platform/java/FakeJavaWorld.h"

#include <algorithm>

namespace platform {

FakeJavaWorld::ClassDef& FakeJavaWorld::DefineClass(const std::string& name) {
  std::lock_guard lock(mutex_);
  return classes_[name];
}

std::shared_ptr<FakeJavaWorld::Object> FakeJavaWorld::MakeObject(const std::string& className) {
  return std::make_shared<Object>(className);
}

void FakeJavaWorld::FailAt(const std::string& member, const std::string& message, FailureKind kind) {
  std::lock_guard lock(mutex_);
  failures_[member] = {message, kind};
}

void FakeJavaWorld::ClearFailures() {
  std::lock_guard lock(mutex_);
  failures_.clear();
}

std::vector<std::string> FakeJavaWorld::Accesses() const {
  std::lock_guard lock(mutex_);
  return accesses_;
}

int FakeJavaWorld::AccessCount(const std::string& member) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count(accesses_.begin(), accesses_.end(), member));
}

void FakeJavaWorld::Enter(const std::string& member) {
  accesses_.push_back(member);
  auto it = failures_.find(member);
  if (it == failures_.end()) return;
  if (it->second.second == FailureKind::Java) throw JavaException(it->second.first);
  throw std::runtime_error(it->second.first);
}

JavaValue FakeJavaWorld::Checked(JavaValue v, JavaType type, const std::string& member) {
  bool ok = false;
  switch (type) {
    case JavaType::Void: ok = std::holds_alternative<std::monostate>(v); break;
    case JavaType::Bool: ok = std::holds_alternative<bool>(v); break;
    case JavaType::Int: ok = std::holds_alternative<int32_t>(v); break;
    case JavaType::Long: ok = std::holds_alternative<int64_t>(v); break;
    case JavaType::Float: ok = std::holds_alternative<float>(v); break;
    case JavaType::String: ok = std::holds_alternative<std::monostate>(v) || std::holds_alternative<std::string>(v); break;
    case JavaType::Object: ok = std::holds_alternative<std::monostate>(v) || std::holds_alternative<JavaRef>(v); break;
  }
  if (!ok) throw JavaException("java.lang.NoSuchMethodError: " + member + " has another signature");
  return v;
}

JavaRef FakeJavaWorld::FindClass(const std::string& className) {
  std::lock_guard lock(mutex_);
  Enter(className + ".<class>");
  if (!classes_.count(className)) throw JavaException("java.lang.ClassNotFoundException: " + className);
  return std::make_shared<ClassObject>(className);
}

JavaValue FakeJavaWorld::GetStaticField(const JavaRef& cls, const std::string& field, JavaType type) {
  std::unique_lock lock(mutex_);
  const std::string member = cls->ClassName() + "." + field;
  Enter(member);
  auto& def = classes_.at(cls->ClassName());
  auto it = def.staticFields.find(field);
  if (it == def.staticFields.end()) throw JavaException("java.lang.NoSuchFieldError: " + member);
  auto read = it->second;
  lock.unlock();
  return Checked(read(), type, member);
}

JavaValue FakeJavaWorld::CallStatic(const JavaRef& cls, const std::string& method, JavaType returns, const Args& args) {
  std::unique_lock lock(mutex_);
  const std::string member = cls->ClassName() + "." + method;
  Enter(member);
  auto& def = classes_.at(cls->ClassName());
  auto it = def.staticMethods.find(method);
  if (it == def.staticMethods.end()) throw JavaException("java.lang.NoSuchMethodError: " + member);
  auto fn = it->second;
  lock.unlock();
  return Checked(fn(args), returns, member);
}

JavaRef FakeJavaWorld::NewObject(const std::string& className, const Args& args) {
  std::unique_lock lock(mutex_);
  const std::string member = className + ".<init>";
  Enter(member);
  auto it = classes_.find(className);
  if (it == classes_.end()) throw JavaException("java.lang.ClassNotFoundException: " + className);
  if (!it->second.constructor) throw JavaException("java.lang.NoSuchMethodError: " + member);
  auto ctor = it->second.constructor;
  lock.unlock();
  return ctor(args);
}

JavaValue FakeJavaWorld::Call(const JavaRef& object, const std::string& method, JavaType returns, const Args& args) {
  if (!object) throw JavaException("java.lang.NullPointerException: " + method + " on null");
  std::unique_lock lock(mutex_);
  const std::string member = object->ClassName() + "." + method;
  Enter(member);
  auto* o = dynamic_cast<Object*>(object.get());
  if (!o || !o->methods.count(method)) throw JavaException("java.lang.NoSuchMethodError: " + member);
  auto fn = o->methods.at(method);
  lock.unlock();
  return Checked(fn(args), returns, member);
}

JavaValue FakeJavaWorld::GetField(const JavaRef& object, const std::string& field, JavaType type) {
  if (!object) throw JavaException("java.lang.NullPointerException: " + field + " of null");
  std::lock_guard lock(mutex_);
  const std::string member = object->ClassName() + "." + field;
  Enter(member);
  auto* o = dynamic_cast<Object*>(object.get());
  if (!o || !o->fields.count(field)) throw JavaException("java.lang.NoSuchFieldError: " + member);
  return Checked(o->fields.at(field), type, member);
}

JavaRef FakeJavaWorld::NewProxy(std::shared_ptr<JavaProxyHandler> handler) {
  std::lock_guard lock(mutex_);
  Enter(handler->InterfaceName() + ".<proxy>");
  if (!classes_.count(handler->InterfaceName()))
    throw JavaException("java.lang.ClassNotFoundException: " + handler->InterfaceName());
  return std::make_shared<Proxy>(std::move(handler));
}

std::shared_ptr<JavaProxyHandler> FakeJavaWorld::HandlerOf(const JavaValue& proxy) {
  auto* ref = std::get_if<JavaRef>(&proxy);
  if (!ref) return nullptr;
  auto* p = dynamic_cast<Proxy*>(ref->get());
  return p ? p->handler : nullptr;
}

}  // namespace platform
