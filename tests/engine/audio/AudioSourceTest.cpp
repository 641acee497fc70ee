/*
 * Checks AudioSource playback by stepping the engine and reading isPlaying and time, with no sound
 * output needed. Clips are silent ones of a chosen length, so the expected end of playback is a
 * count of frames at 60 a second. Most tests share the AudioSourceTest fixture and its Speaker
 * helper. The last two install a RecordingBackend in AudioSystem and compare the calls it
 * receives, in order, with what the source was told to do.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/testing/Harness.h"
#include "fmt/format.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/engine/audio/WavWriter.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

// 8000 frames a second: a clip of n frames lasts n / 8000 s.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(seconds * 8000), 1, 8000);
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Gives a source with a clip that has not been started. The engine belongs to the fixture, so
    // the pointer is good only while its object has not been destroyed.
    AudioSource* Speaker(float seconds = 0.5f) {
        auto* s = t.Spawn<AudioSource>("Speaker");
        s->set_clip(Clip("click", seconds));
        return s;
    }
    engine::testing::TestEngine t;
};

struct RealTimeCase {
    const char* label;
    float timeScale;
    float pitch;
    // This is 0.5 * 60 / pitch: 30 at normal pitch, 15 at double, 60 at half. The time scale does
    // not enter into it.
    int framesHeard;  // at 60 frames a second, for a 0.5 s clip
};

void PrintTo(const RealTimeCase& c, std::ostream* os) { *os << c.label; }

class RealTimePlayback : public AudioSourceTest, public ::testing::WithParamInterface<RealTimeCase> {};

TEST_P(RealTimePlayback, NonLoopingClipStopsAfterItsLength) {
    const RealTimeCase& c = GetParam();
    Time::set_timeScale(c.timeScale);
    AudioSource* s = Speaker(0.5f);
    s->set_pitch(c.pitch);
    s->Play();
    // Stops one frame short of the end, so that the single step below pins the exact frame on
    // which playback ends. At double pitch, 14 frames give 14 * 2 / 60, about 0.467 s, and the
    // 15th reaches 0.5.
    t.Step(c.framesHeard - 1);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), (c.framesHeard - 1) * c.pitch / 60.0f, 1e-4);
    t.Step();
    EXPECT_FALSE(s->isPlaying());
    // After a natural end the position is back at zero, not left at the clip's length.
    EXPECT_EQ(s->time(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Audio, RealTimePlayback,
                         ::testing::Values(RealTimeCase{"Normal", 1.0f, 1.0f, 30},
                                           RealTimeCase{"GamePaused", 0.0f, 1.0f, 30},
                                           RealTimeCase{"SlowMotion", 0.25f, 1.0f, 30},
                                           RealTimeCase{"DoublePitch", 1.0f, 2.0f, 15},
                                           RealTimeCase{"HalfPitch", 0.0f, 0.5f, 60}),
                         [](const auto& info) { return std::string(info.param.label); });

// Plays its sibling source from Start, i.e. in the middle of a frame.
class StartPlayer : public Behaviour {
public:
    void Start() override { GetComponent<AudioSource>()->Play(); }
};

TEST_F(AudioSourceTest, ClipStartedDuringAFrameIsHeardForItsWholeLength) {
    AudioSource* s = Speaker(0.5f);
    s->gameObject()->AddComponent<StartPlayer>();
    // A clip started between frames would have ended after these 30 steps. This one has not, since
    // the frame in which Start ran must not be counted as already heard.
    t.Step(30);  // Start ran in the first of these frames
    EXPECT_TRUE(s->isPlaying());
    t.Step();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, LoopingClipWraps) {
    AudioSource* s = Speaker(0.5f);
    s->set_loop(true);
    s->Play();
    // Two whole passes of 0.5 s and a further 0.25.
    t.StepSeconds(1.25f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.25f, 1e-3);
    // Switching the loop off lets the current pass finish. The remaining 0.25 s is shorter than
    // the 0.3 s stepped.
    s->set_loop(false);
    t.StepSeconds(0.3f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndPitchAreClamped) {
    AudioSource* s = Speaker();
    struct Case {
        float in, volume, pitch;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The same input goes to both setters, which have different ranges: volume ends at 1 and pitch
    // at 3. So 2.0 is cut for the volume but kept for the pitch, and infinity lands on the two
    // upper limits.
    for (Case c : {Case{-1.0f, 0.0f, 0.0f}, Case{0.3f, 0.3f, 0.3f}, Case{2.0f, 1.0f, 2.0f}, Case{inf, 1.0f, 3.0f}}) {
        s->set_volume(c.in);
        s->set_pitch(c.in);
        EXPECT_EQ(s->volume(), c.volume) << c.in;
        EXPECT_EQ(s->pitch(), c.pitch) << c.in;
    }
    // NaN cannot be clamped to a range, so it must be refused and the previous value kept. Setting
    // 0.4 first makes that visible.
    s->set_volume(0.4f);
    s->set_volume(std::nanf(""));
    EXPECT_EQ(s->volume(), 0.4f);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "volume NaN refused"));
}

TEST_F(AudioSourceTest, PrefabFieldsConfigureTheSource) {
    zorby_test::WavSpec wav;
    wav.frames = 2000;
    t.WriteContent("Resources/Sound/uiClick.wav", zorby_test::MakeWav(wav));
    t.WriteContent("Resources/Prefabs/speaker.json", R"({"name": "speaker", "components": [
        {"type": "AudioSource", "clip": "Sound/uiClick", "loop": true, "playOnAwake": true, "volume": 1.5}]})");
    // No step comes between this and the first isPlaying check, so playOnAwake has to take effect
    // while the prefab is being instantiated.
    GameObject* go = Instantiate(Resources::LoadPrefab("Prefabs/speaker"));
    ASSERT_NE(go, nullptr);
    auto* s = go->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip(), nullptr);
    EXPECT_EQ(s->clip()->name(), "uiClick");
    EXPECT_TRUE(s->loop());
    // A volume set from a file goes through the same limit as one set in code, with a warning that
    // names the value.
    EXPECT_EQ(s->volume(), 1.0f);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "volume 1.5 is outside 0..1"));
    EXPECT_TRUE(s->isPlaying());
    t.StepSeconds(1.0f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutClipOrWhileDisabledPlaysNothing) {
    auto* empty = t.Spawn<AudioSource>("Empty");
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "Play with no clip"));

    AudioSource* off = Speaker();
    off->set_enabled(false);
    // Neither call may start anything, as isPlaying also counts one-shots.
    off->Play();
    off->PlayOneShot(Clip("pop", 0.1f));
    EXPECT_FALSE(off->isPlaying());
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "cannot play while the source or its object is disabled"));
}

TEST_F(AudioSourceTest, PauseHoldsThePositionAndStopRewinds) {
    AudioSource* s = Speaker(0.5f);
    s->Play();
    t.Step(10);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    // Far more frames than the clip has left, so a position that kept moving during the pause
    // would be seen.
    t.Step(100);
    EXPECT_NEAR(s->time(), 10 / 60.0f, 1e-4);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    // 10 frames were heard before the pause, so 20 of the 30 remain: still playing after 19,
    // finished after one more.
    t.Step(19);
    EXPECT_TRUE(s->isPlaying());
    t.Step();
    EXPECT_FALSE(s->isPlaying());

    s->Play();
    t.Step(5);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
    // Stop also ends the paused condition, so there is nothing for UnPause to resume.
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndLeaveItAlone) {
    auto* s = t.Spawn<AudioSource>("Fx");
    s->PlayOneShot(Clip("pop", 0.25f), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->clip(), nullptr);
    // 0.25 s is 15 frames, so the one-shot is still heard after 14 and gone after the next.
    t.Step(14);
    EXPECT_TRUE(s->isPlaying());
    t.Step();
    EXPECT_FALSE(s->isPlaying());

    s->PlayOneShot(Clip("pop", 0.25f));
    s->Pause();
    s->PlayOneShot(Clip("late", 0.25f));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "one-shot 'late' dropped while the source is paused"));
    // Stop drops the one-shot that was held by the pause. Otherwise UnPause would bring it back.
    s->Stop();
    s->UnPause();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, DisablingStopsAndPlayOnAwakeRestarts) {
    AudioSource* s = Speaker(0.5f);
    s->playOnAwake = true;
    s->Play();
    t.Step(10);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // Deactivating the object also takes the source off the system's list. Activating it again
    // starts the clip from zero because playOnAwake is set, not because it had been playing
    // before.
    EXPECT_TRUE(AudioSystem::Get().sources().empty());
    s->gameObject()->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PersistentSourceKeepsPlayingIntoTheNextScene) {
    t.WriteContent("Scenes/Next.json", R"({"roots": [{"name": "Scenery"}]})");
    AudioSource* music = Speaker(2.0f);
    Object::DontDestroyOnLoad(music->gameObject());
    AudioSource* local = Speaker(2.0f);
    music->Play();
    local->Play();
    t.StepSeconds(0.5f);
    // The scene change destroys the local source. A Ref can be tested afterwards, while the raw
    // pointer must not be touched.
    Ref<AudioSource> localRef = local;
    t.LoadScene("Next");
    EXPECT_FALSE(localRef);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_THAT(AudioSystem::Get().sources(), ElementsAre(music));
    t.StepSeconds(1.0f);
    // 0.5 s before the change and 1 s after it, plus one frame that passes during LoadScene.
    EXPECT_NEAR(music->time(), 1.5f + 1 / 60.0f, 1e-3);
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheSource) {
    AudioSource* s = Speaker(0.5f);
    s->Play();
    t.Step(5);
    s->set_clip(Clip("other", 1.0f));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    // Longer than the old clip and shorter than the new one, so still playing shows that the new
    // clip's length is in use.
    t.StepSeconds(0.75f);
    EXPECT_TRUE(s->isPlaying());
}

// Writes down every call the engine makes, as text.
class RecordingBackend : public AudioBackend {
public:
    std::vector<std::string> calls;
    // Runs parallel to calls: Note adds one entry to both, so equal indexes belong to the same
    // call.
    std::vector<int> ids;

    void Play(int id, std::shared_ptr<AudioClip> clip, const AudioPlayback& p) override {
        Note(id, fmt::format("Play {} vol={:.2f} pitch={:.2f} loop={} at={:.2f}", clip->name(), p.volume, p.pitch,
                             p.loop, p.startTime));
    }
    void PlayOneShot(int id, std::shared_ptr<AudioClip> clip, float scale) override {
        Note(id, fmt::format("OneShot {} scale={:.2f}", clip->name(), scale));
    }
    void Stop(int id) override { Note(id, "Stop"); }
    void Pause(int id) override { Note(id, "Pause"); }
    void Resume(int id) override { Note(id, "Resume"); }
    void SetVolume(int id, float v) override { Note(id, fmt::format("Volume {:.2f}", v)); }
    void SetLoop(int id, bool on) override { Note(id, fmt::format("Loop {}", on)); }
    void SetPitch(int id, float p) override { Note(id, fmt::format("Pitch {:.2f}", p)); }
    void Seek(int id, float time) override { Note(id, fmt::format("Seek {:.2f}", time)); }

private:
    void Note(int id, std::string what) {
        ids.push_back(id);
        calls.push_back(std::move(what));
    }
};

// Covers what is forwarded and what is not. Setting the volume while idle sends nothing by itself,
// but the value arrives with the next Play. Muting is sent as volume 0 and unmuting as the stored
// 0.5.
TEST_F(AudioSourceTest, BackendFollowsTheSource) {
    auto backend = std::make_shared<RecordingBackend>();
    AudioSystem::Get().SetBackend(backend);
    AudioSource* s = Speaker(0.5f);
    s->set_volume(0.5f);  // nothing plays yet: no call
    s->Play();
    s->set_loop(true);
    s->set_mute(true);
    s->set_mute(false);
    s->set_pitch(1.5f);
    s->set_time(0.25f);
    s->Pause();
    s->UnPause();
    s->PlayOneShot(Clip("pop", 0.1f), 0.8f);
    s->Stop();
    s->Stop();  // already stopped: no call
    EXPECT_THAT(backend->calls,
                ElementsAre("Play click vol=0.50 pitch=1.00 loop=false at=0.00", "Loop true", "Volume 0.00",
                            "Volume 0.50", "Pitch 1.50", "Seek 0.25", "Pause", "Resume", "OneShot pop scale=0.80",
                            "Stop"));
    // The source's instance id is how a backend tells sources apart.
    EXPECT_THAT(backend->ids, ::testing::Each(s->GetInstanceID()));

    // A natural end is the backend's own business; destroying a playing source is not.
    backend->calls.clear();
    // Loop and pitch 1.5 are still set from above, as Stop does not reset them. The clip is
    // therefore still playing when its object is destroyed, and the wraps in between produce no
    // calls.
    s->Play();
    t.StepSeconds(1.0f);
    Object::Destroy(s->gameObject());
    t.Step();
    EXPECT_THAT(backend->calls, ElementsAre("Play click vol=0.50 pitch=1.50 loop=true at=0.00", "Stop"));
}

TEST_F(AudioSourceTest, InstallingABackendPicksUpSourcesAlreadyPlaying) {
    AudioSource* playing = Speaker(1.0f);
    playing->Play();
    AudioSource* paused = Speaker(1.0f);
    paused->Play();
    t.StepSeconds(0.5f);
    paused->Pause();
    Speaker(1.0f);  // idle: nothing to tell

    auto first = std::make_shared<RecordingBackend>();
    AudioSystem::Get().SetBackend(first);
    // A backend installed late is brought up to date. It gets a Play from the current 0.50 s for
    // both sources, then a Pause for the one that is on hold. The idle source is not mentioned.
    EXPECT_THAT(first->calls, ElementsAre("Play click vol=1.00 pitch=1.00 loop=false at=0.50",
                                          "Play click vol=1.00 pitch=1.00 loop=false at=0.50", "Pause"));
    // Leaves only the calls caused by the replacement. The old backend must be told to stop both
    // sources, including the paused one, and the new one gets the same three calls as the first
    // did.
    first->calls.clear();
    auto second = std::make_shared<RecordingBackend>();
    AudioSystem::Get().SetBackend(second);
    EXPECT_THAT(first->calls, ElementsAre("Stop", "Stop"));
    EXPECT_EQ(second->calls.size(), 3u);
}

}  // namespace
