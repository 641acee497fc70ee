#pragma once
// Plays the baked vertex-animation clips of a unit model by name. The simulation keeps the
// clip and its time; the front end picks the baked frame from them.
#include <string>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/core/Component.h"

namespace engine {

class FieldTable;

struct VertexAnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = true;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;
    static void DeclareStruct(StructTable<VertexAnimationClip>& t);
};

class VertexAnimator : public Behaviour {
public:
    static constexpr const char* kTypeName = "VertexAnimator";
    static constexpr int kTickPriority = 25;
    static void DeclareFields(FieldTable& t);

    std::vector<VertexAnimationClip> clips;
    std::string defaultClip;  // played when enabled; nothing when empty
    float speed = 1.0f;
    bool unscaledTime = false;

    // Plays a clip from its start. Asking for the clip that is already playing keeps it
    // going, so callers may repeat the request every frame; a clip that ended starts again.
    void Play(const std::string& clipName);
    // Starts the clip at this normalised time, even when it is playing.
    void Play(const std::string& clipName, float normalizedTime);
    void Stop();

    // The clip playing (or that played last); empty before any.
    const std::string& playingClipName() const;
    bool isPlaying() const { return mPlaying; }
    float time() const { return static_cast<float>(mTime); }
    float normalizedTime() const;
    bool HasClip(const std::string& clipName) const { return GetClip(clipName) != nullptr; }
    const VertexAnimationClip* GetClip(const std::string& clipName) const;
    // Seconds, or 0 for an unknown clip.
    float GetClipLength(const std::string& clipName) const;

    void OnFieldsApplied() override;
    void OnEnable() override;
    void OnDisable() override;
    bool usesUnscaledTime() const { return unscaledTime; }
    void Tick(float deltaTime);

private:
    void Start(int clip, float normalizedTime);
    int Find(const std::string& clipName) const;

    int mClip = -1;
    double mTime = 0.0;
    bool mPlaying = false;
    bool mFresh = false;
    MissingReceivers mMissingReceivers;
};

}  // namespace engine
