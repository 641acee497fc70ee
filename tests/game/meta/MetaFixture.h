#pragma once
// An engine on the game's real content folder, the game's components registered, and a few
// UI helpers to build screens and poke them with a finger.
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/core/EventBus.h"
#include "gtest/gtest.h"

namespace zorby_test {

inline std::filesystem::path GameContent() {
    return std::filesystem::path(__FILE__).parent_path() / ".." / ".." / ".." / "content";
}

class MetaTest : public ::testing::Test {
protected:
    MetaTest() : t(GameContent()) {}
    void SetUp() override {
        brisko::EventBus::Reset();
        zorby::RegisterGameComponents();
    }

    engine::Canvas* MakeCanvas(const std::string& name = "Canvas") {
        return engine::GameObject::Create(name)->AddComponent<engine::Canvas>();
    }
    // A child rectangle centred at `pos` (units from the parent's centre).
    engine::RectTransform* MakeRect(engine::Component* parent, const std::string& name, engine::Vector2 pos,
                                    engine::Vector2 size = {100, 100}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        return rt;
    }
    engine::Image* MakeImage(engine::Component* parent, const std::string& name, engine::Vector2 pos,
                             engine::Vector2 size = {100, 100}) {
        return MakeRect(parent, name, pos, size)->gameObject()->AddComponent<engine::Image>();
    }
    // The screen point of a point on an unscaled 720 x 1280 overlay canvas.
    static engine::Vector2 ScreenAt(engine::Vector2 canvasPoint) { return canvasPoint + engine::Vector2(360, 640); }

    engine::InputSystem& input() { return engine::Input::system(); }
    void Press(engine::Vector2 screen) {
        input().PointerDown(0, screen);
        t.Step();
    }
    void MoveTo(engine::Vector2 screen) {
        input().PointerDown(0, screen);
        t.Step();
    }
    void Release() {
        input().PointerUp(0);
        t.Step();
    }

    engine::testing::TestEngine t;
};

// Vectors compared to within a frame's rounding.
inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace zorby_test
