// Helpers the preference tests start as other processes.
//
//   prefs_kill_writer DATA_DIR FIRST_VALUE
//     Writes increasing values into the preferences forever ("counter", then "payload") and
//     acknowledges each on stdout once both writes have returned true. The kill test SIGKILLs it
//     at random moments. A write that fails ends it with status 3.
//   prefs_kill_writer DATA_DIR FIRST_VALUE KEY
//     The same with increasing values under KEY alone, for several writers on one folder.
//   prefs_kill_writer --hold DATA_DIR
//     Stands for another game in the middle of its write: takes the folder's lock, reads
//     prefs.json, says so (one byte on stdout), waits for one byte on stdin, then writes what it
//     read with "holder": 1 added and lets the lock go.
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "PrefsPayload.h"
#include "platform/prefs/Preferences.h"

namespace {

int Hold(const std::filesystem::path& dir) {
  const std::filesystem::path file = dir / "prefs.json";
  const int lock = ::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0 || ::flock(lock, LOCK_EX) != 0) return 4;
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!j.is_object()) j = nlohmann::json::object();
  char byte = 1;
  if (::write(STDOUT_FILENO, &byte, 1) != 1 || ::read(STDIN_FILENO, &byte, 1) != 1) return 5;
  j["holder"] = 1;
  const std::filesystem::path tmp = file.string() + ".holder";
  std::ofstream(tmp) << j.dump();
  std::filesystem::rename(tmp, file);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--hold") return Hold(argv[2]);
  if (argc != 3 && argc != 4) return 2;
  platform::Preferences::Open(argv[1]);
  const char* key = argc == 4 ? argv[3] : nullptr;
  for (std::int32_t i = std::atoi(argv[2]);; ++i) {
    const bool stored = key ? platform::Preferences::SetInt(key, i)
                            : platform::Preferences::SetInt("counter", i) &&
                                  platform::Preferences::SetString("payload", prefs_test::Payload(i));
    if (!stored) return 3;
    if (::write(STDOUT_FILENO, &i, sizeof i) != sizeof i) return 1;
  }
}
