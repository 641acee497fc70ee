/*
 * Appends JSON lines to a file, opening it on the first write and giving up after the first
 * failure, which mFailed remembers so that the error is logged once.
 */
#include "sdk/AnalyticsLog.h"

#include "engine/core/Log.h"

namespace sdk {

AnalyticsLog::AnalyticsLog(std::filesystem::path file) : mPath(std::move(file)) {}

void AnalyticsLog::Write(const nlohmann::ordered_json& line) {
    // Text from the game may hold broken UTF-8; it is replaced rather than refused.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::lock_guard lock(mMutex);
    if (mFailed) return;
    if (!mOut.is_open()) {
        mOut.open(mPath, std::ios::app | std::ios::binary);
        if (!mOut) {
            mFailed = true;
            engine::Log::Error("Pelora SDK: cannot write the analytics log {}", mPath.string());
            return;
        }
    }
    mOut << text << '\n';
    mOut.flush();
    if (!mOut) {
        mFailed = true;
        engine::Log::Error("Pelora SDK: writing the analytics log {} failed", mPath.string());
    }
}

// Closing does not end the log: a later Write finds the stream closed and opens the file again for
// appending.
void AnalyticsLog::Close() {
    std::lock_guard lock(mMutex);
    if (mOut.is_open()) mOut.close();
}

}  // namespace sdk
