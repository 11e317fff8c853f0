/*
 * Passes file names between the page's script and the asset database: the expected ones are
 * fetched by a call out to the script, which calls back in once per name before ExpectLateFiles()
 * returns.
 */
#include "platform/app/web/LateFiles.h"

#include <emscripten/emscripten.h>

#include "platform/assets/AssetDatabase.h"

namespace {

// The names the page's loader gave (Module.bambooLate.names), one call each.
EM_JS(void, bamboo_expect_late_files, (), {
  var late = Module['bambooLate'];
  (late && late.names || []).forEach(function (name) {
    Module['ccall']('bamboo_expect_file', null, ['string'], [name]);
  });
});

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bamboo_expect_file(const char* name) {
  // A name whose file already exists is not added, so no load waits for it.
  platform::AssetDatabase::ExpectFiles({name});
}

extern "C" EMSCRIPTEN_KEEPALIVE void bamboo_file_arrived(const char* name) {
  platform::AssetDatabase::FileArrived(name);
}

namespace platform {

void ExpectLateFiles() { bamboo_expect_late_files(); }

}  // namespace platform
