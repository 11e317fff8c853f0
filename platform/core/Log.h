#pragma once
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Info, Warning, Error, Exception };

// The game's log, on spdlog, to standard error (standard output stays free for --json results).
class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  // An exception object, logged at error level with its what() text.
  static void Exception(const std::exception& e);
  // "info", "warning", "error" or "off": the least severe level that is printed.
  static bool SetLevel(std::string_view level);
  // Whether a line at `level` would be logged. A message built from parts on a frequent path
  // asks first, so that below the active level it is never formatted:
  //   if (Log::Enabled(LogLevel::Info)) Log::Info("played " + name);
  static bool Enabled(LogLevel level);
};

struct LogEntry {
  LogLevel level;
  std::string text;
};

// While alive, every log line is also kept here (a spdlog sink), so tests can read what was logged.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  // Lines at `level` whose text equals `text` exactly.
  int Count(LogLevel level, std::string_view text) const;
  // Lines at `level` whose text contains `part`.
  int CountContaining(LogLevel level, std::string_view part) const;
  void Clear();

  struct Sink;

 private:
  std::shared_ptr<Sink> sink_;
};

}  // namespace platform
