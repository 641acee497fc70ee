#pragma once
// Shared fixture of the tween tests: a fresh engine, scene nodes, and a journal of callbacks
// stamped with the frame they ran in.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/testing/Harness.h"
#include "engine/tween/Tweens.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace zorby_test {

class TweenFixture : public ::testing::Test {
protected:
    engine::testing::TestEngine t;
    std::vector<std::string> journal;

    engine::Transform* Node(const std::string& name = "node") { return engine::GameObject::Create(name)->transform(); }
    // A callback that writes "<frame>:<what>" into the journal.
    std::function<void()> Note(const std::string& what) {
        return [this, what] { journal.push_back(std::to_string(engine::Time::frameCount()) + ":" + what); };
    }
    std::vector<std::string> Take() {
        auto j = journal;
        journal.clear();
        return j;
    }
    int Problems() { return t.log().Count(engine::LogLevel::Warning) + t.log().Count(engine::LogLevel::Error); }
};

inline float X(const engine::Transform* tr) { return tr->position().x; }
inline float Y(const engine::Transform* tr) { return tr->position().y; }

}  // namespace zorby_test
