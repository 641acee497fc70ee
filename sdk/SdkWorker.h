#pragma once
// The SDK's own thread. Work is scheduled at engine times (real time since start-up); once a
// frame the main thread hands over the frame's time and waits while every job due by then runs
// on this thread. The SDK so calls back from a thread of its own, as the real one does, and a
// run still replays frame for frame.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace sdk {

class SdkWorker {
public:
    // A job gets the time it was due at, which is what follow-up work is scheduled from.
    using Job = std::function<void(double due)>;

    SdkWorker();
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    // Queues a job; jobs due at the same time run in the order they were scheduled. Any
    // thread, jobs included; ignored once stopped.
    void Schedule(double due, Job job);
    // Runs every job due at or before `now` on the worker thread and returns when they are
    // done. Main thread, once a frame; returns at once when nothing is due.
    void RunDue(double now);
    // Drops the pending jobs and joins the thread. Safe to call twice.
    void Stop();
    size_t pending() const;

private:
    void Loop();
    using Key = std::pair<double, uint64_t>;  // (due, order of scheduling)

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mDone;
    std::map<Key, Job> mJobs;
    uint64_t mNextSeq = 0;
    uint64_t mRequested = 0;  // hand-overs asked for by the main thread
    uint64_t mFinished = 0;   // hand-overs the worker has completed
    double mNow = 0.0;
    bool mStopping = false;
    std::thread mThread;  // last, so that it starts once everything above exists
};

}  // namespace sdk
