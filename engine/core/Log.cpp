/*
 * Sends a message to the console logger, to a file logger if one is open, and then to the
 * registered sinks. One process-wide LogState holds these targets, and its mutex is held for the
 * whole delivery, so lines from several threads reach the targets in the same order. LogCapture is
 * a sink that registers itself for its lifetime and keeps its entries under a mutex of its own.
 */
#include "engine/core/Log.h"

#include <algorithm>

#include "spdlog/sinks/basic_file_sink.h"
#include "spdlog/sinks/stdout_color_sinks.h"
#include "spdlog/spdlog.h"

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    std::vector<LogSink*> sinks;
    bool consoleEnabled = true;
};

LogState& State() {
    static LogState s;
    static std::once_flag once;
    // The console logger is set up on first use, so Log functions can be called in whatever order,
    // even during static initialisation.
    std::call_once(once, [] {
        s.console = std::make_shared<spdlog::logger>("zorby", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        s.console->set_pattern("%^[%l]%$ %v");
        s.console->set_level(spdlog::level::info);
    });
    return s;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        default: return spdlog::level::err;
    }
}

}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled) s.console->log(ToSpd(level), message);
    if (s.file) s.file->log(ToSpd(level), message);
    // Sinks run with the log mutex held, and that mutex is not recursive, so a sink's Write must
    // not call back into Log.
    for (LogSink* sink : s.sinks) sink->Write(level, message);
}

void Log::SetConsoleLevel(LogLevel level) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.console->set_level(ToSpd(level));
}

void Log::SetConsoleEnabled(bool on) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleEnabled = on;
}

void Log::SetLogFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) s.file->flush();
    s.file.reset();
    if (path.empty()) return;
    try {
        // The true argument truncates, so reopening a path starts it empty. If opening throws,
        // file stays null and logging goes on without it.
        s.file = std::make_shared<spdlog::logger>("zorby-file",
                                                  std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true));
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        // Goes straight to the console logger because Log::Error would try to lock the mutex
        // already held here.
        s.console->error("cannot open log file {}: {}", path, e.what());
    }
}

void Log::AddSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Drops every occurrence, so a sink added twice is gone after one call. Sinks are not owned
    // and must be removed before they die.
    s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

LogCapture::LogCapture() { Log::AddSink(this); }
// Runs before the members are destroyed, and waits for a delivery in progress to finish.
LogCapture::~LogCapture() { Log::RemoveSink(this); }

void LogCapture::Write(LogLevel level, const std::string& message) {
    std::lock_guard lock(mMutex);
    mEntries.push_back({level, message});
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard lock(mMutex);
    // Returns a copy, so the caller can walk it while other threads keep logging.
    return mEntries;
}

bool LogCapture::Contains(const std::string& part) const {
    std::lock_guard lock(mMutex);
    return std::any_of(mEntries.begin(), mEntries.end(),
                       [&](const LogEntry& e) { return e.message.find(part) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, const std::string& part) const {
    std::lock_guard lock(mMutex);
    return std::any_of(mEntries.begin(), mEntries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(part) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(mMutex);
    return static_cast<int>(std::count_if(mEntries.begin(), mEntries.end(),
                                          [&](const LogEntry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mMutex);
    mEntries.clear();
}

}  // namespace engine
