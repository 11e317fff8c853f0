// bamboo-duel on the desktop: parses the command line and runs the game with the headless driver
// (--headless) or in a window. Exit status: 0 a normal end, 2 bad arguments, unloadable data or a
// window that cannot open, 1 an unexpected error or a screenshot that cannot be written.
#include <exception>
#include <memory>

#include "platform/app/Options.h"
#include "platform/app/Run.h"
#include "platform/app/desktop/WindowedDriver.h"
#include "platform/app/headless/HeadlessDriver.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
  platform::CommandLine cli;
  if (!platform::ReadCommandLine(argc, argv, cli)) return cli.exitCode;
  try {
    std::unique_ptr<platform::Driver> driver;
    if (cli.options.headless)
      driver = std::make_unique<platform::HeadlessDriver>();
    else
      driver = std::make_unique<platform::WindowedDriver>();
    return platform::RunApplication(cli.options, BambooGame(), *driver);
  } catch (const std::exception& e) {
    platform::Log::Exception(e);
    return 1;
  }
}
