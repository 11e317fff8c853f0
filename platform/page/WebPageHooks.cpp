#include <emscripten.h>

#include "platform/page/PageHooks.h"

// Looks the hook up on every call, so a page may define or replace its hooks at any time.
// clang-format off
EM_JS(void, bamboo_call_page_hook, (const char* object, const char* method), {
  var name = UTF8ToString(object);
  var target = globalThis[name];
  if (target === null || (typeof target !== 'object' && typeof target !== 'function')) return;
  var hook = target[UTF8ToString(method)];
  if (typeof hook !== 'function') return;
  try {
    hook.call(target);
  } catch (e) {
    console.error(name + '.' + UTF8ToString(method) + ' threw: ' + e);
  }
});
// clang-format on

namespace platform::page {

void CallHook(const char* object, const char* method) { bamboo_call_page_hook(object, method); }

}  // namespace platform::page
