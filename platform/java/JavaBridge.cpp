/*
 * Keeps the process's current JavaBridge behind a mutex, starting with a DesktopJavaBridge made on
 * first use.
 */
#include "platform/java/JavaBridge.h"

#include <mutex>

#include "platform/java/DesktopJavaBridge.h"

namespace platform {
namespace {

std::mutex& BridgeMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<JavaBridge>& Installed() {
  static std::shared_ptr<JavaBridge> bridge = std::make_shared<DesktopJavaBridge>();
  return bridge;
}

}  // namespace

// The lock covers the lookup only; the returned reference is valid while something still owns that
// bridge.
JavaBridge& JavaBridge::Current() {
  std::lock_guard lock(BridgeMutex());
  return *Installed();
}

void JavaBridge::SetCurrent(std::shared_ptr<JavaBridge> bridge) {
  std::lock_guard lock(BridgeMutex());
  Installed() = bridge ? std::move(bridge) : std::make_shared<DesktopJavaBridge>();
}

}  // namespace platform
