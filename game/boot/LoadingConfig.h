#pragma once
// A queue of loading jobs with one progress figure (0-100) across them, as the splash and the
// loading screen show it.
#include <deque>
#include <memory>

#include "engine/core/AsyncOperation.h"
#include "game/core/Singleton.h"

namespace brisko {

// Outstanding resource requests and initialisations (nothing queues them yet).
class GameResLoader : public Singleton<GameResLoader> {
public:
    int CurReqCount = 0;
    int CurInitCount = 0;
};

class LoadJob {
public:
    explicit LoadJob(float quota) : MyQuata(quota) {}
    virtual ~LoadJob() = default;
    float MyQuata;  // share of the 0-100 scale
    virtual bool IsDone() const = 0;
    // The part of MyQuata done so far.
    virtual float CompeltedQuata() const = 0;
    // Called once when the job becomes the head and starts; `op` is the scene operation or none.
    virtual void OnStart(std::shared_ptr<engine::AsyncOperation> op) {}
};

// The table download of DataManager.
class TableLoadJob : public LoadJob {
public:
    using LoadJob::LoadJob;
    bool IsDone() const override;
    float CompeltedQuata() const override;
};

// An asynchronous scene load.
class MapLoadJob : public LoadJob {
public:
    using LoadJob::LoadJob;
    bool IsDone() const override { return mAsyncLoadOp && mAsyncLoadOp->isDone(); }
    float CompeltedQuata() const override;
    void OnStart(std::shared_ptr<engine::AsyncOperation> op) override { mAsyncLoadOp = std::move(op); }

private:
    std::shared_ptr<engine::AsyncOperation> mAsyncLoadOp;
};

// Done when a counter of GameResLoader falls to 0; progress is the share already counted down.
class CounterJob : public LoadJob {
public:
    CounterJob(float quota, int GameResLoader::*counter) : LoadJob(quota), mCounter(counter) {}
    bool IsDone() const override;
    float CompeltedQuata() const override;
    void OnStart(std::shared_ptr<engine::AsyncOperation>) override;

private:
    int GameResLoader::*mCounter;
    float mTotalCount = 1.0f;
};

class PreLoadJob : public CounterJob {
public:
    explicit PreLoadJob(float quota) : CounterJob(quota, &GameResLoader::CurReqCount) {}
};

class PreInitJob : public CounterJob {
public:
    explicit PreInitJob(float quota) : CounterJob(quota, &GameResLoader::CurInitCount) {}
};

class LoadingConfig {
public:
    std::deque<std::unique_ptr<LoadJob>> Jobs;
    float mfCompeltePercent = 0.0f;

    // Clears the queue and the finished share.
    void OnStart() { Clear(); }
    // 0-100.
    float Percent() const;
    // Pops the head when it is done (at most one per frame); reports whether it did.
    void OnUpdate(bool& bPopJob);
    void Enqueue(std::unique_ptr<LoadJob> job) { Jobs.push_back(std::move(job)); }
    LoadJob* Head() const { return Jobs.empty() ? nullptr : Jobs.front().get(); }

private:
    void Clear() {
        Jobs.clear();
        mfCompeltePercent = 0.0f;
    }
};

}  // namespace brisko
