#pragma once
// The developer log: three levels, a console sink, optional file sink, capture for tests.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fmt/format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, const std::string& message) = 0;
};

class Log {
public:
    static void Write(LogLevel level, const std::string& message);
    static void Info(const std::string& m) { Write(LogLevel::Info, m); }
    static void Warning(const std::string& m) { Write(LogLevel::Warning, m); }
    static void Error(const std::string& m) { Write(LogLevel::Error, m); }
    template <class... A>
    static void Info(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warning(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Error(fmt::format_string<A...> f, A&&... a) { Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }

    // Lowest level that reaches the console (the file and captures get everything).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool on);
    // Also append every line to this file (empty path: stop).
    static void SetLogFile(const std::string& path);
    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
};

// Collects every log line while it lives; for tests.
class LogCapture : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    void Write(LogLevel level, const std::string& message) override;
    std::vector<LogEntry> entries() const;
    bool Contains(const std::string& part) const;
    bool Contains(LogLevel level, const std::string& part) const;
    int Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::vector<LogEntry> mEntries;
};

}  // namespace engine
