#pragma once
// What the game reported to the SDK's analytics, one JSON object a line, flushed as it is
// written, so that a person (or a test) can read the session while it runs.
#include <filesystem>
#include <fstream>
#include <mutex>

#include "nlohmann/json.hpp"

namespace sdk {

class AnalyticsLog {
public:
    // The file is opened for appending on the first line.
    explicit AnalyticsLog(std::filesystem::path file);
    // Appends one line; a file that cannot be written is reported once and the line dropped.
    void Write(const nlohmann::ordered_json& line);
    void Close();
    const std::filesystem::path& path() const { return mPath; }

private:
    std::mutex mMutex;
    std::filesystem::path mPath;
    std::ofstream mOut;
    bool mFailed = false;
};

}  // namespace sdk
