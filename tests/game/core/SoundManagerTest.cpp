/*
 * Checks how the sound manager shares out its eight channels: channel 0 for music, 1 to 7 for
 * effects. SetUp writes one-second WAV files under the paths the game uses, then initialises the
 * save data and the sound manager in that order. The tests start sounds, count the channels that
 * are playing and look at what each switch or stop call leaves running.
 */
#include "game/sound/SoundManager.h"

#include "engine/testing/Harness.h"
#include "game/data/GlobalConstant.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"
#include "tests/engine/audio/WavWriter.h"

using brisko::SoundManager;
using zorby::GlobalConstant;

namespace {
class Sounds : public ::testing::Test {
protected:
    void SetUp() override {
        zorby_test::WavSpec spec;
        spec.frames = 8000;  // one second
        for (const char* path : {"Sound/battleBGM", "Sound/mainCityBGM", "Sound/uiClick", "Sound/Runner/running",
                                 "Sound/Runner/explosion"})
            t.WriteContent(std::string("Resources/") + path + ".wav", zorby_test::MakeWav(spec));
        brisko::SaveManager::Instance().Init();
        sm().InitAudioSound();
    }
    static SoundManager& sm() { return SoundManager::Instance(); }
    // Counts over the whole bank, channels 0 to 7, so playing music adds one to the number of
    // effects.
    int Playing() const {
        int n = 0;
        for (int i = 0; i < 8; ++i) n += sm().Channel(i)->isPlaying() ? 1 : 0;
        return n;
    }
    engine::testing::TestEngine t;
};
}  // namespace

TEST_F(Sounds, MusicTakesChannelZeroAndRespectsItsSwitch) {
    // A reference to the live settings, so changing a switch below applies to the next play
    // request.
    auto& settings = brisko::SaveManager::Instance().globalConfig;
    sm().PlayMusicByName(GlobalConstant::battle_bgm, true);
    ASSERT_TRUE(sm().Channel(0)->isPlaying());
    EXPECT_EQ(sm().Channel(0)->clip()->name(), "battleBGM");
    sm().PlayMusicByName(GlobalConstant::main_city_bgm, true);  // replaces
    EXPECT_EQ(sm().Channel(0)->clip()->name(), "mainCityBGM");
    settings.isMusicOn = false;
    sm().PlayMusicByName(GlobalConstant::battle_bgm, true);  // off: channel 0 untouched
    EXPECT_EQ(sm().Channel(0)->clip()->name(), "mainCityBGM");
    settings.isSoundOn = false;
    sm().PlaySoundByName(GlobalConstant::ui_click, false);
    // The one playing channel is the music; turning the switches off blocks new requests but does
    // not stop what is running.
    EXPECT_EQ(Playing(), 1);
    sm().PlaySoundByName("Sound/missing", false);  // silent no-op
    sm().PlaySoundByName("", false);
}

TEST_F(Sounds, EffectsShareSevenChannelsAndExtraRequestsAreDropped) {
    // These loop, so none can end and free its channel during the test. Six of them leave one of
    // the seven effect channels open.
    for (int i = 0; i < 6; ++i) sm().PlaySoundByName(GlobalConstant::Explosion, true);
    EXPECT_EQ(Playing(), 6);
    sm().PlaySoundByName(GlobalConstant::ui_click, false);
    sm().PlaySoundByName(GlobalConstant::ui_click, false);  // all seven busy: dropped
    EXPECT_EQ(Playing(), 7);
    EXPECT_FALSE(sm().Channel(0)->isPlaying());  // effects never take the music channel
    EXPECT_TRUE(sm().IsPlaying(GlobalConstant::ui_click, SoundManager::AUDIO_FX_MUSK));
    // A public PlayClip may use channel 0.
    EXPECT_EQ(sm().PlayClip(sm().Channel(1)->clip(), false), 0);
    // The call before this one took channel 0, the last free one. With all eight busy the result
    // is -1 instead of a channel index.
    EXPECT_EQ(sm().PlayClip(sm().Channel(1)->clip(), false), -1);
}

TEST_F(Sounds, UniqueLoopsStopsByNameAndMasks) {
    sm().PlayUniqueSoundByName(GlobalConstant::Running, true);
    // The clip is already playing, so the second request starts nothing and the count stays at
    // one.
    sm().PlayUniqueSoundByName(GlobalConstant::Running, true);
    EXPECT_EQ(Playing(), 1);
    sm().PlayMusicByName(GlobalConstant::battle_bgm, true);
    sm().PlaySoundByName(GlobalConstant::Explosion, false);
    sm().Stop(GlobalConstant::Explosion);  // a path is not a clip name: nothing stops
    EXPECT_EQ(Playing(), 3);
    // Stopping goes by clip name, the last part of the path in lower case here. Running, music and
    // explosion made three, so two remain.
    sm().Stop("explosion");
    EXPECT_EQ(Playing(), 2);
    sm().StopMusic();
    EXPECT_FALSE(sm().Channel(0)->isPlaying());
    EXPECT_TRUE(sm().IsPlaying(GlobalConstant::RunningClipName, SoundManager::AUDIO_FX_MUSK));
    sm().PlayMusicByName(GlobalConstant::battle_bgm, true);
    // Despite its name this leaves the music playing: only the effect channels are stopped.
    sm().StopAllSound();
    EXPECT_TRUE(sm().Channel(0)->isPlaying());
    EXPECT_EQ(Playing(), 1);
    // Valid indexes are 0 to 7; the ones on either side of that range are ignored.
    sm().StopChannel(8);
    sm().StopChannel(-1);
    EXPECT_EQ(Playing(), 1);
    sm().StopChannel(0);
    EXPECT_EQ(Playing(), 0);
}

TEST_F(Sounds, TheBankSurvivesScenesAndOneShotsEnd) {
    t.WriteContent("Scenes/Next.json", R"({"roots": []})");
    sm().PlayMusicByName(GlobalConstant::battle_bgm, true);
    sm().PlaySoundByName(GlobalConstant::ui_click, false);
    t.LoadScene("Next");
    EXPECT_TRUE(sm().Channel(0)->isPlaying());
    // 1.1 s is longer than the one-second clips, so the click has ended while the looped music
    // goes on.
    t.StepSeconds(1.1f);
    EXPECT_FALSE(sm().IsPlaying(GlobalConstant::ui_click, SoundManager::AUDIO_FX_MUSK));
    EXPECT_TRUE(sm().Channel(0)->isPlaying());
}
