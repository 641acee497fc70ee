/*
 * Keeps the list of registered sources, moves them on once a frame and hands their clips over when
 * the mixer changes. Add and Remove keep the list and each source's mSystem pointer in step, and
 * through that pointer a source finds the backend. The list does not own the sources, so a source
 * must be removed before it is freed.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine) : mEngine(engine) {
    engine.SubscribePhase(FramePhase::Animate, kPhasePriority, this);
}

// Sources can outlive the system; a null mSystem tells them there is nothing to call or leave.
AudioSystem::~AudioSystem() {
    for (AudioSource* s : mSources) s->mSystem = nullptr;
}

AudioSystem& AudioSystem::Get() { return Engine::Current().GetService<AudioSystem>(); }

void AudioSystem::SetBackend(std::shared_ptr<AudioBackend> backend) {
    if (backend == mBackend) return;
    for (AudioSource* s : mSources)
        if (mBackend && s->hasVoices()) mBackend->Stop(s->GetInstanceID());
    mBackend = std::move(backend);
    if (!mBackend) return;
    for (AudioSource* s : mSources) s->Replay(*mBackend);
}

void AudioSystem::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Animate) return;
    // Sounds keep real time: a paused game (time scale 0) still hears its clicks end.
    float dt = mEngine.time().unscaledDeltaTime;
    for (AudioSource* s : mSources) s->Advance(dt);
}

void AudioSystem::Add(AudioSource* source) {
    if (std::find(mSources.begin(), mSources.end(), source) == mSources.end()) mSources.push_back(source);
    source->mSystem = this;
}

void AudioSystem::Remove(AudioSource* source) {
    mSources.erase(std::remove(mSources.begin(), mSources.end(), source), mSources.end());
    source->mSystem = nullptr;
}

}  // namespace engine
