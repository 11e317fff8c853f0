// Writes increasing values into the preferences forever and acknowledges each on stdout once the
// write has returned. The kill test SIGKILLs it at random moments.
//
//   prefs_kill_writer DATA_DIR FIRST_VALUE
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "PrefsPayload.h"
#include "platform/prefs/Preferences.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  platform::Preferences::Open(argv[1]);
  for (std::int32_t i = std::atoi(argv[2]);; ++i) {
    platform::Preferences::SetInt("counter", i);
    platform::Preferences::SetString("payload", prefs_test::Payload(i));
    if (::write(STDOUT_FILENO, &i, sizeof i) != sizeof i) return 1;
  }
}
