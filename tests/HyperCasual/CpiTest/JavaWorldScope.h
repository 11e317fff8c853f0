#pragma once
#include <memory>

#include "platform/java/JavaBridge.h"

// Installs a bridge for the life of a test and puts the desktop one back.
struct JavaWorldScope {
  explicit JavaWorldScope(std::shared_ptr<platform::JavaBridge> bridge) { platform::JavaBridge::SetCurrent(std::move(bridge)); }
  ~JavaWorldScope() { platform::JavaBridge::SetCurrent(nullptr); }
  JavaWorldScope(const JavaWorldScope&) = delete;
  JavaWorldScope& operator=(const JavaWorldScope&) = delete;
};
