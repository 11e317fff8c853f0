#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace platform {

// The one guard for every callback into game code (hooks, pointer, collision and click
// handlers, routines and their wait conditions, HTTP completion handlers), so that nothing it
// throws crosses the game loop: a std::exception is logged as an exception, anything else as an
// error naming `who` ("a component hook", "a collision handler"). True when `fn` returned.
template <class Fn>
bool Guarded(std::string_view who, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error(std::string(who) + " threw an unknown exception");
  }
  return false;
}

}  // namespace platform
