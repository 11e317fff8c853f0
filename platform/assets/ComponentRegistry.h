#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/scene/Component.h"

namespace platform {

// Maps the "type" names used in templates to component factories. Each library registers its
// components explicitly (RegisterPhysicsComponents(), ...), called by the application at start-up
// and by tests: no static-initialisation tricks, a fixed order.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  // Registering a name again replaces its factory (registration is idempotent).
  static void Register(std::string name, Factory factory);
  // nullptr when the name is unknown.
  static std::unique_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
  static std::vector<std::string> Names();
  // The registered name of this component's type ("" when unregistered), for dumps.
  static std::string NameOf(const Component& component);
  // Forgets every registration (tests).
  static void Clear();

  template <class T>
  static void Register(std::string name) {
    Register(std::move(name), [] { return std::make_unique<T>(); }, std::type_index(typeid(T)));
  }
  static void Register(std::string name, Factory factory, std::type_index type);
};

}  // namespace platform
