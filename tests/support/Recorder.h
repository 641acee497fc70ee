/*
 * Turns engine lifecycle calls into strings such as "r.Awake" and appends them to one vector in
 * the order they arrive, so calls on several objects can be checked as a single sequence. Nothing
 * here empties that vector, so entries stay until a caller clears them.
 */
#pragma once
// A behaviour that writes every lifecycle call it gets into a shared journal.
#include <string>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace zorby_test {

// An inline function has one static for the whole program, so every source file that includes this
// sees the same vector.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Behaviour {
public:
    std::string label = "r";
    static void DeclareFields(engine::FieldTable& t) { t.Field("label", &Recorder::label); }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { if (recordUpdates) Note("Update"); }
    void LateUpdate() override { if (recordUpdates) Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    bool recordUpdates = false;

    void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

// Runs before ordinary behaviours.
class EarlyRecorder : public Recorder {
public:
    static void DeclareFields(engine::FieldTable& t) {
        Recorder::DeclareFields(t);
        t.Order(-100);
    }
};

}  // namespace zorby_test
