/*
 * Sends the game's log lines to one shared spdlog logger that prints to standard error, and lets
 * tests record them. Log's functions hand their text to that logger, which passes what its level
 * admits on to its sinks. A LogCapture adds a sink of its own for as long as it lives; that sink
 * turns spdlog levels back into LogLevel and stores the entries, and the counting methods search a
 * copy of them.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace platform {
namespace {

// Set while Log::Exception writes, so a capture can tell an exception from a plain error.
thread_local bool t_loggingException = false;

// Built on the first call, so it is ready whichever caller logs first; C++ makes that
// initialisation thread-safe.
std::shared_ptr<spdlog::logger>& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("bamboo", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    l->set_pattern("[%H:%M:%S.%e] [%l] %v");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return logger;
}

}  // namespace

struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
  std::vector<LogEntry> Snapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries;
  }
  void ClearAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries.clear();
  }

 protected:
  std::vector<LogEntry> entries;

  // base_sink calls this with mutex_ already held, so locking it here would deadlock. Critical
  // lines count as errors, and anything below warn as Info. The thread-local flag is readable here
  // because the logger runs its sinks on the thread that logs.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    LogLevel level = LogLevel::Info;
    if (msg.level == spdlog::level::warn) level = LogLevel::Warning;
    if (msg.level >= spdlog::level::err) level = t_loggingException ? LogLevel::Exception : LogLevel::Error;
    entries.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
  }
  void flush_() override {}
};

// The text goes in as an argument, not as the format string, so braces in a message such as "{x}"
// are printed as they stand.
void Log::Info(std::string_view message) { Logger()->info("{}", message); }
void Log::Warning(std::string_view message) { Logger()->warn("{}", message); }
void Log::Error(std::string_view message) { Logger()->error("{}", message); }
void Log::Exception(const std::exception& e) {
  t_loggingException = true;
  Logger()->error("{}", e.what());
  t_loggingException = false;
}

bool Log::Enabled(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return Logger()->should_log(spdlog::level::info);
    case LogLevel::Warning: return Logger()->should_log(spdlog::level::warn);
    case LogLevel::Error:
    case LogLevel::Exception: return Logger()->should_log(spdlog::level::err);
  }
  return true;
}

// An unknown name returns false and leaves the current level as it was.
bool Log::SetLevel(std::string_view level) {
  if (level == "info") Logger()->set_level(spdlog::level::info);
  else if (level == "warning") Logger()->set_level(spdlog::level::warn);
  else if (level == "error") Logger()->set_level(spdlog::level::err);
  else if (level == "off") Logger()->set_level(spdlog::level::off);
  else return false;
  return true;
}

LogCapture::LogCapture() : sink_(std::make_shared<Sink>()) {
  // The capture sees every line, whatever the printed level.
  sink_->set_level(spdlog::level::trace);
  Logger()->sinks().push_back(sink_);
}

LogCapture::~LogCapture() {
  auto& sinks = Logger()->sinks();
  // Matches by pointer, so other live captures and the standard error sink stay attached.
  std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(sink_));
}

std::vector<LogEntry> LogCapture::Entries() const { return sink_->Snapshot(); }

int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (const auto& e : Entries()) n += (e.level == level && e.text == text) ? 1 : 0;
  return n;
}

int LogCapture::CountContaining(LogLevel level, std::string_view part) const {
  int n = 0;
  for (const auto& e : Entries()) n += (e.level == level && e.text.find(part) != std::string::npos) ? 1 : 0;
  return n;
}

void LogCapture::Clear() { sink_->ClearAll(); }

}  // namespace platform
