/*
 * Computes progress for the loading jobs and for their queue. Finished jobs add their whole share
 * to a running sum, and the head adds its partial share on top.
 */
#include "game/boot/LoadingConfig.h"

#include <algorithm>

#include "game/data/DataManager.h"

namespace brisko {

bool TableLoadJob::IsDone() const { return DataManager::Instance().downloadProgress == 1.0f; }
float TableLoadJob::CompeltedQuata() const { return DataManager::Instance().downloadProgress * MyQuata; }

float MapLoadJob::CompeltedQuata() const {
    if (!mAsyncLoadOp) return 0.0f;
    float p = mAsyncLoadOp->progress();
    // From 0.9 on the load counts as its full share: with a share of 50, progress 0.45 gives 22.5
    // and 0.9 gives 50.
    return p < 0.9f ? p * MyQuata : MyQuata;
}

void CounterJob::OnStart(std::shared_ptr<engine::AsyncOperation>) {
    // At least 1, so an already empty counter does not divide by zero.
    mTotalCount = static_cast<float>(std::max(1, GameResLoader::Instance().*mCounter));
}
bool CounterJob::IsDone() const { return GameResLoader::Instance().*mCounter == 0; }
float CounterJob::CompeltedQuata() const {
    return MyQuata * (mTotalCount - GameResLoader::Instance().*mCounter) / mTotalCount;
}

float LoadingConfig::Percent() const {
    if (!Jobs.empty()) return mfCompeltePercent + Jobs.front()->CompeltedQuata();
    // An empty queue reads 100 only after some job has finished; before that it reads 0.
    return mfCompeltePercent > 0.0f ? 100.0f : mfCompeltePercent;
}

void LoadingConfig::OnUpdate(bool& bPopJob) {
    bPopJob = false;
    if (Jobs.empty()) return;
    if (Jobs.front()->IsDone()) {
        bPopJob = true;
        mfCompeltePercent += Jobs.front()->MyQuata;
        Jobs.pop_front();
    }
}

}  // namespace brisko
