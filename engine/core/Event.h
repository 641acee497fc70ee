#pragma once
// A list of callbacks with removable registrations (engine notifications).
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    // Returns an id for Remove.
    int Add(Handler h) {
        mHandlers.emplace_back(++mNext, std::move(h));
        return mNext;
    }
    void Remove(int id) {
        for (auto it = mHandlers.begin(); it != mHandlers.end(); ++it)
            if (it->first == id) {
                mHandlers.erase(it);
                return;
            }
    }
    // Handlers added or removed while invoking take effect from the next invocation.
    void Invoke(Args... args) {
        auto snapshot = mHandlers;
        for (auto& [id, h] : snapshot) h(args...);
    }
    size_t size() const { return mHandlers.size(); }
    void Clear() { mHandlers.clear(); }

private:
    std::vector<std::pair<int, Handler>> mHandlers;
    int mNext = 0;
};

}  // namespace engine
