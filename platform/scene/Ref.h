#pragma once
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

// Shared between an object and every Ref to it; cleared when the object is really destroyed.
struct LifeToken {
  bool alive = true;
};

// A non-owning reference to a scene object, component or transform with a liveness test:
// `if (ref)` is false for none and for a destroyed target. Dereferencing a dead Ref is a bug.
// T provides `const std::shared_ptr<LifeToken>& Life() const`.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) token_ = p->Life();
  }
  Ref(T& p) : Ref(&p) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& o) : ptr_(o.Raw()), token_(o.Token()) {}

  explicit operator bool() const { return ptr_ != nullptr && token_ && token_->alive; }
  T* operator->() const {
    assert(*this && "dereferencing a dead Ref");
    return ptr_;
  }
  T& operator*() const {
    assert(*this && "dereferencing a dead Ref");
    return *ptr_;
  }
  // The target, or nullptr when none or destroyed.
  T* Get() const { return *this ? ptr_ : nullptr; }
  // The stored pointer whatever its liveness (for identity compares only).
  T* Raw() const { return ptr_; }
  const std::shared_ptr<const LifeToken>& Token() const { return token_; }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<const LifeToken> token_;
};

}  // namespace platform
