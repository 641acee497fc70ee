#pragma once
// Advances one kind of animated component in the Animate phase of every frame. A component
// joins in OnEnable and leaves in OnDisable; it provides
//     static constexpr int kTickPriority;      // order within the Animate phase
//     bool usesUnscaledTime() const;
//     void Tick(float deltaTime);
#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

template <class T>
class AnimationTicker : public EngineService {
public:
    explicit AnimationTicker(Engine& engine) : mEngine(engine) {
        engine.SubscribePhase(FramePhase::Animate, T::kTickPriority, this);
    }

    static void Join(T* c) { Engine::Current().GetService<AnimationTicker<T>>().mItems.push_back(c); }
    static void Leave(T* c) {
        Engine* e = Engine::TryCurrent();
        if (!e) return;
        if (auto* self = e->FindService<AnimationTicker<T>>())
            std::replace(self->mItems.begin(), self->mItems.end(), c, static_cast<T*>(nullptr));
    }
    size_t count() const { return mItems.size(); }

    void OnPhase(FramePhase) override {
        const TimeState& time = mEngine.time();
        // Components that join during the walk start next frame; those that leave read null.
        const size_t n = mItems.size();
        for (size_t i = 0; i < n; ++i)
            if (T* c = mItems[i]) c->Tick(c->usesUnscaledTime() ? time.unscaledDeltaTime : time.deltaTime);
        mItems.erase(std::remove(mItems.begin(), mItems.end(), static_cast<T*>(nullptr)), mItems.end());
    }

private:
    Engine& mEngine;
    std::vector<T*> mItems;
};

}  // namespace engine
