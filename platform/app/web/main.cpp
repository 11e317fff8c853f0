// bamboo-duel in a browser page, and headless under node (which passes the command line):
// --headless runs the headless driver to its end and exits with the run's status; otherwise the
// page's canvas takes the frames and main returns while the game goes on.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <memory>

#include "platform/app/Options.h"
#include "platform/app/Run.h"
#include "platform/app/headless/HeadlessDriver.h"
#include "platform/app/web/BrowserDriver.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  platform::CommandLine cli;
  if (!platform::ReadCommandLine(argc, argv, cli)) return cli.exitCode;
  int status = 1;
  try {
    if (cli.options.headless) {
      platform::HeadlessDriver driver;
      status = platform::RunApplication(cli.options, BambooGame(), driver);
    } else {
      // The page's main loop calls it after main has returned.
      static platform::BrowserDriver driver;
      return platform::RunApplication(cli.options, BambooGame(), driver);
    }
  } catch (const std::exception& e) {
    platform::Log::Exception(e);
  }
  // A headless run is over: end the program with its status (the runtime is kept alive for the
  // page's main loop otherwise).
  std::fflush(stdout);
  std::fflush(stderr);
  emscripten_force_exit(status);
  return status;
}
