/*
 * Keeps the jobs in a map sorted by due time and runs them on one thread. RunDue publishes the
 * frame's time and bumps mRequested; Loop drains what is due, copies that count into mFinished and
 * wakes the caller. mMutex guards the shared state and is released around each job, so a job can
 * call Schedule itself.
 */
#include "sdk/SdkWorker.h"

#include <exception>

#include "engine/core/Log.h"

namespace sdk {

SdkWorker::SdkWorker() : mThread([this] { Loop(); }) {}

SdkWorker::~SdkWorker() { Stop(); }

void SdkWorker::Schedule(double due, Job job) {
    if (!job) return;
    std::lock_guard lock(mMutex);
    if (mStopping) return;
    mJobs.emplace(Key{due, mNextSeq++}, std::move(job));
}

void SdkWorker::RunDue(double now) {
    std::unique_lock lock(mMutex);
    if (mStopping || mJobs.empty() || mJobs.begin()->first.first > now) return;
    mNow = now;
    ++mRequested;
    mWake.notify_one();
    mDone.wait(lock, [this] { return mFinished == mRequested || mStopping; });
}

void SdkWorker::Stop() {
    std::map<Key, Job> dropped;
    {
        std::lock_guard lock(mMutex);
        mStopping = true;
        dropped.swap(mJobs);
    }
    mWake.notify_all();
    mDone.notify_all();
    // A job that calls Stop is on the worker thread, which cannot join itself.
    if (mThread.joinable() && mThread.get_id() != std::this_thread::get_id()) mThread.join();
}  // the dropped jobs die here, with no lock held

size_t SdkWorker::pending() const {
    std::lock_guard lock(mMutex);
    return mJobs.size();
}

void SdkWorker::Loop() {
    std::unique_lock lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mStopping || mRequested != mFinished; });
        if (mStopping) break;
        // The map is looked at afresh each round: with mNow at 2.0, a job due at 1.5 that
        // schedules one for 1.8 sees it run in the same hand-over.
        while (!mStopping && !mJobs.empty() && mJobs.begin()->first.first <= mNow) {
            auto node = mJobs.extract(mJobs.begin());
            lock.unlock();
            try {
                node.mapped()(node.key().first);
            } catch (const std::exception& e) {
                engine::Log::Error("Pelora SDK: a scheduled task failed: {}", e.what());
            }
            node = {};  // release the job's captures before taking the lock again
            lock.lock();
        }
        mFinished = mRequested;
        mDone.notify_all();
    }
    mFinished = mRequested;
    mDone.notify_all();
}

}  // namespace sdk
