/*
 * Update handles new touches before it turns the crate, so a tap already speeds up the frame it
 * arrives in.
 */
#include "app/SampleDemo.h"

#include "engine/assets/Fields.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace zorby {

void SampleDemo::DeclareFields(engine::FieldTable& t) {
    t.Field("crate", &SampleDemo::crate).Field("label", &SampleDemo::label).Field("spin", &SampleDemo::spin);
}

void SampleDemo::Update() {
    for (const engine::Touch& touch : engine::Input::touches()) {
        // A held finger can stay in the list for many frames; only its first phase counts as a
        // tap.
        if (touch.phase != engine::TouchPhase::Began) continue;
        ++mTaps;
        spin += 90.0f;
        if (label) label->text = "Taps: " + std::to_string(mTaps);
        if (auto* source = GetComponent<engine::AudioSource>())
            source->PlayOneShot(engine::Resources::Load<engine::AudioClip>("Sound/uiClick"));
    }
    // At a spin of 30, a 1/60 s frame turns the crate by 0.5 degrees; one tap later by 2.
    if (crate) crate->Rotate({0, spin * engine::Time::deltaTime(), 0}, engine::Space::World);
}

void RegisterSampleComponents() { engine::ComponentRegistry::Global().Register<SampleDemo>(); }

}  // namespace zorby
