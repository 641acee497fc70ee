#pragma once
// Legacy clip animation: named clips with a length, wrap mode, speed, timed events and simple
// linear keyframes on local position, scale and rotation, so the front end shows the motion.
// A clip plays backwards when its state's speed is negative (start it at time = length).
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class FieldTable;
class Transform;

// Default takes the component's wrap mode (Once when that is Default too).
enum class WrapMode { Default, Once, Loop, ClampForever };
enum class AnimatedProperty { LocalPosition, LocalScale, LocalEulerAngles };

struct AnimationKeyframe {
    float time = 0.0f;
    Vector3 value;
    static void DeclareStruct(StructTable<AnimationKeyframe>& t);
};

// One property of one object (by path below the animated object; "" is the object itself),
// interpolated linearly between keys and held before the first and after the last.
struct AnimationCurve3 {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::vector<AnimationKeyframe> keys;
    Vector3 Evaluate(float time) const;
    static void DeclareStruct(StructTable<AnimationCurve3>& t);
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    WrapMode wrapMode = WrapMode::Default;
    float speed = 1.0f;  // the speed its state starts with
    std::vector<AnimationEvent> events;
    std::vector<AnimationCurve3> curves;
    static void DeclareStruct(StructTable<AnimationClip>& t);
};

// The playback of one clip; game code sets time and speed directly.
class AnimationState {
public:
    float time = 0.0f;     // seconds; keeps growing on a looping clip
    float speed = 1.0f;
    WrapMode wrapMode = WrapMode::Default;
    bool enabled = false;  // playing
    float weight = 1.0f;

    const AnimationClip& clip() const { return (*mClips)[mIndex]; }
    const std::string& name() const { return clip().name; }
    float length() const { return clip().length; }
    float normalizedTime() const { return length() > 0.0f ? time / length() : 0.0f; }
    void set_normalizedTime(float t) { time = t * length(); }

private:
    friend class Animation;
    const std::vector<AnimationClip>* mClips = nullptr;
    size_t mIndex = 0;
    float mLastTime = 0.0f;  // where the last step left the playhead
    bool mFresh = false;     // started since the last step
};

class Animation : public Behaviour {
public:
    static constexpr const char* kTypeName = "Animation";
    static constexpr int kTickPriority = 20;
    static void DeclareFields(FieldTable& t);

    std::vector<AnimationClip> clips;
    std::string clipName;          // the default clip; the first one when empty
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;
    bool unscaledTime = false;

    // The default clip, or null.
    const AnimationClip* clip() const;
    const AnimationClip* GetClip(const std::string& name) const;
    int GetClipCount() const { return static_cast<int>(clips.size()); }
    void AddClip(const AnimationClip& c);
    // The state of a clip (null, with a warning, for an unknown name).
    AnimationState* state(const std::string& name);
    AnimationState* operator[](const std::string& name) { return state(name); }

    // Plays the clip from its state's current time and stops the others; false when unknown.
    bool Play();
    bool Play(const std::string& name);
    // Stopping rewinds the clip to its start.
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    // Applies the current time of every playing clip to the animated objects.
    void Sample();
    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;

    void OnFieldsApplied() override;
    void OnEnable() override;
    void OnDisable() override;
    bool usesUnscaledTime() const { return unscaledTime; }
    void Tick(float deltaTime);

private:
    void SyncStates();
    AnimationState* Find(const std::string& name);
    WrapMode WrapOf(const AnimationState& s) const;
    void Apply(const AnimationState& s, float sampleTime);

    std::vector<AnimationState> mStates;  // one per clip, same order
    MissingReceivers mMissingReceivers;
};

}  // namespace engine
