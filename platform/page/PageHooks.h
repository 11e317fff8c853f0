#pragma once

namespace platform::page {

// The page that hosts a browser build. CallHook runs `window[object][method]()` when the page
// defines that function, and returns at once otherwise: a page without the object or the method,
// or a native build (no page at all), sees nothing and gets no error. A hook that throws is
// reported on the page's console and never reaches the game. Runs on the main thread, in the
// caller's frame.
void CallHook(const char* object, const char* method);

}  // namespace platform::page
