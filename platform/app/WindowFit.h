#pragma once

namespace platform {

struct WindowSize {
  int width = 0, height = 0;
};

// The start size of a portrait window: the wanted size, shrunk (keeping its aspect) until it is at
// most 90 % of the usable display area (the screen less task bars and docks) in both directions,
// so the whole window and its title bar fit on the screen. Never grown; never below 1 × 1. Usable
// sizes of 0 or less (unknown) leave the wanted size as it is.
WindowSize FitWindow(WindowSize wanted, WindowSize usable);

}  // namespace platform
