/*
 * Turns plain callbacks into routines run by the shared instance, and hands back the handle that
 * CancelCall takes.
 */
#include "game/core/GameCoroutine.h"

namespace brisko {
namespace {

// The arguments are taken by value, so the routine's frame still owns the callback after
// DelayedCall has returned.
engine::Routine AfterDelay(std::function<void()> callback, float delaySec) {
    co_await engine::WaitForSeconds(delaySec);
    callback();
}

// The predicate is tested before the first wait, so one that already holds costs no extra frame.
engine::Routine WhenTrue(std::function<bool()> predicate, std::function<void()> callback) {
    while (!predicate()) co_await engine::NextFrame();
    callback();
}

}  // namespace

engine::Coroutine GameCoroutine::DelayedCall(std::function<void()> callback, float delaySec) {
    if (delaySec == 0.0f) {
        if (callback) callback();
        return {};
    }
    return Instance()->StartCoroutine(AfterDelay(std::move(callback), delaySec));
}

void GameCoroutine::CancelCall(const engine::Coroutine& cor) {
    if (!cor) return;
    if (GameCoroutine* host = Instance()) host->StopCoroutine(cor);
}

engine::Coroutine GameCoroutine::WaitCallUntil(std::function<bool()> predicate, std::function<void()> callback) {
    return Instance()->StartCoroutine(WhenTrue(std::move(predicate), std::move(callback)));
}

}  // namespace brisko
