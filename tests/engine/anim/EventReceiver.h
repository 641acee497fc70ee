/*
 * Lets tests see which handlers ran, in what order and with what argument. DeclareFields publishes
 * the handlers under the names clip data uses, each handler appends to calls, and Count tallies
 * them by name.
 */
#pragma once
// A behaviour that records the clip events it receives, with the game time of each call.
#include <string>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace anim_test {

struct Received {
    std::string handler;
    std::string s;
    float f = 0.0f;
    float time = 0.0f;
};

class EventReceiver : public engine::Behaviour {
public:
    std::vector<Received> calls;
    static void DeclareFields(engine::FieldTable& t) {
        t.Method("SkillEffectEvt", &EventReceiver::SkillEffectEvt).Method("SkillAttackEvt", &EventReceiver::SkillAttackEvt);
    }
    // A handler's parameter type matches the event field it expects: stringParameter here,
    // floatParameter below.
    void SkillEffectEvt(const std::string& s) { calls.push_back({"SkillEffectEvt", s, 0.0f, engine::Time::time()}); }
    void SkillAttackEvt(float f) { calls.push_back({"SkillAttackEvt", "", f, engine::Time::time()}); }
    int Count(const std::string& handler) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (auto& c : calls) n += c.handler == handler;
        return n;
    }
};

}  // namespace anim_test
