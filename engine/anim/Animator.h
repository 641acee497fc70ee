#pragma once
// A state machine of clips given in the prefab: states, parameters, transitions between them
// and a default state. One layer; the clip of a state is drawn by the front end by name.
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Component.h"

namespace engine {

class FieldTable;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
enum class AnimatorUpdateMode { Normal, UnscaledTime };

// A named input of the state machine with its starting value.
struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Trigger;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
    static void DeclareStruct(StructTable<AnimatorControllerParameter>& t);
};

// One test on a parameter: If / IfNot for bools and triggers, the others for numbers.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
    static void DeclareStruct(StructTable<AnimatorCondition>& t);
};

// A state plays one clip; `length` is the clip's length in seconds at speed 1.
struct AnimatorState {
    std::string name;
    std::string clip;  // what the front end draws; the state's name when empty
    float length = 1.0f;
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;
    static void DeclareStruct(StructTable<AnimatorState>& t);
};

// From a state ("*" for any state) to another, when every condition holds and, with an exit
// time, once the source's normalised time has reached it. `duration` is the cross-fade the
// front end may blend over; the state switches at once.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;                // normalised time the target starts at
    bool canTransitionToSelf = false;   // any-state transitions only
    static void DeclareStruct(StructTable<AnimatorTransition>& t);
};

// A snapshot of the playing state.
struct AnimatorStateInfo {
    std::string name;
    std::string clip;
    float normalizedTime = 0.0f;  // 1 per pass through the clip; keeps growing past 1
    float length = 0.0f;          // seconds
    float speed = 1.0f;
    bool loop = false;
    // True for the state's name, with or without the "Base Layer." prefix.
    bool IsName(const std::string& n) const;
};

class Animator : public Behaviour {
public:
    static constexpr const char* kTypeName = "Animator";
    static constexpr int kTickPriority = 10;
    static void DeclareFields(FieldTable& t);

    std::vector<AnimatorState> states;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // the first state when empty
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepAnimatorStateOnDisable = false;

    // Switches to a state. A negative infinite time keeps a state that is already playing
    // where it is and starts another from 0; any other value starts there. Only layer 0 (or -1).
    void Play(const std::string& stateName, int layer = -1,
              float normalizedTime = -std::numeric_limits<float>::infinity());
    bool HasState(const std::string& stateName) const;
    bool HasState(int layer, const std::string& stateName) const;
    AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const;
    // True while the cross-fade of the last transition runs.
    bool IsInTransition(int layer = 0) const;
    // The state faded out of and how far the fade is (0..1), for drawing the blend.
    const AnimatorState* previousState() const;
    float transitionProgress() const;

    // Triggers stay set until a transition uses them or they are reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;

    // Re-reads states, parameters and transitions after code changed them.
    void Rebuild();

    void OnFieldsApplied() override;
    void OnEnable() override;
    void OnDisable() override;
    bool usesUnscaledTime() const { return updateMode == AnimatorUpdateMode::UnscaledTime; }
    void Tick(float deltaTime);

private:
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Resolved {
        int from = -1;  // -1: any state
        int to = -1;
        std::vector<int> params;  // per condition, -1 when unusable
    };
    void EnsureBuilt();
    void Enter(int state, float normalizedTime, float fade);
    int FindState(const std::string& n) const;
    // The parameter's index, or -1 (logged) when it is missing or of another type.
    int FindParameter(const std::string& n, AnimatorControllerParameterType type, const char* op,
                      bool triggerReadsAsBool = false) const;
    bool ConditionsHold(size_t t) const;
    bool ExitTimeReached(const AnimatorTransition& tr, double before, double after) const;
    bool TryTransitions(double before, double after);
    double StateLength(int state) const;

    std::vector<Value> mValues;
    std::vector<Resolved> mResolved;
    bool mBuilt = false;
    bool mEntered = false;
    int mCurrent = -1;
    double mTime = 0.0;        // clip seconds since the state was entered (from its start offset)
    bool mFresh = false;       // nothing advanced since entering: an event at the start is due
    int mPrevious = -1;
    float mFade = 0.0f;
    float mFadeElapsed = 0.0f;
    MissingReceivers mMissingReceivers;
};

}  // namespace engine
