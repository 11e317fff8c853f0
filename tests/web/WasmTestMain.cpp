// main() of the wasm test programs. After a test has waited (emscripten_sleep, ASYNCIFY) main's
// return value no longer reaches node, so the status leaves through emscripten_force_exit.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  std::fflush(stdout);
  std::fflush(stderr);
  emscripten_force_exit(status);
  return status;
}
