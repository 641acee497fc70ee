#pragma once
// The listener list of a button click or a slider change, in the words UI code uses.
#include "engine/core/Event.h"

namespace engine {

template <class... Args>
class UIEvent : public Event<Args...> {
public:
    // Returns an id for RemoveListener.
    int AddListener(typename Event<Args...>::Handler h) { return this->Add(std::move(h)); }
    void RemoveListener(int id) { this->Remove(id); }
    void RemoveAllListeners() { this->Clear(); }
};

}  // namespace engine
