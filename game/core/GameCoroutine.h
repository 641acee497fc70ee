#pragma once
// Delayed and conditional calls, run as routines of one persistent object so that they
// survive scene changes and the destruction of whoever asked for them.
#include <functional>

#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"

namespace brisko {

class GameCoroutine : public MonoSingleten<GameCoroutine> {
public:
    static constexpr const char* kTypeName = "GameCoroutine";
    // Runs `callback` after `delaySec` seconds of game time; exactly 0 runs it now and
    // returns an empty handle.
    static engine::Coroutine DelayedCall(std::function<void()> callback, float delaySec);
    // Stops a pending call; an empty handle is fine.
    static void CancelCall(const engine::Coroutine& cor);
    // Runs `callback` in the first frame in which `predicate` holds (checked once per frame,
    // starting now).
    static engine::Coroutine WaitCallUntil(std::function<bool()> predicate, std::function<void()> callback);
};

}  // namespace brisko
