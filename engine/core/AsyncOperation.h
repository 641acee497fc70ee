#pragma once
// Progress of work that finishes on a later frame (scene loads, resource loads).
#include <functional>

namespace engine {

class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    float progress() const { return mProgress; }
    bool isDone() const { return mDone; }
    // A scene load stops at 0.9 until activation is allowed.
    bool allowSceneActivation = true;
    // Called once when the operation is done.
    std::function<void(AsyncOperation&)> completed;

    void SetProgress(float p) { mProgress = p; }
    void Finish() {
        if (mDone) return;
        mProgress = 1.0f;
        mDone = true;
        if (completed) completed(*this);
    }

private:
    float mProgress = 0.0f;
    bool mDone = false;
};

}  // namespace engine
