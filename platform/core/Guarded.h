#pragma once
#include <exception>
#include <string>
#include <string_view>

#include "platform/core/Log.h"

namespace platform {

// Runs a callback into game code (a hook, handler or routine step) so that nothing it throws
// crosses the game loop: a std::exception is logged as an exception, anything else as an error
// naming `who` ("a component hook", "a collision handler").
template <class Fn>
void Guarded(std::string_view who, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error(std::string(who) + " threw an unknown exception");
  }
}

}  // namespace platform
