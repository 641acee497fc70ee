/*
 * Tests the sound generator from three sides: the shipped clip list, whole generator runs, and
 * single recipes rendered in memory. The real list goes through ParseClipList and then either to
 * RenderClip, whose float samples are compared directly, or through RunSoundGen into a temporary
 * folder, from which ParseWav reads the files back. The synth tests build small recipes with
 * OneLayer and judge pitch by counting zero crossings, so they need no stored reference audio. The
 * parser tests feed inline JSON and check both the result and the log, so each LogCapture has to
 * exist before the call whose messages it should catch.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/common/ToolIo.h"
#include "tools/soundgen/ClipRecipe.h"
#include "tools/soundgen/SoundGen.h"
#include "tools/soundgen/Synth.h"

using namespace zorby::tools;
using engine::LogCapture;
using engine::LogLevel;
using engine::testing::TempDir;
using zorby_test::kToolsDir;
using zorby_test::ReadBytes;

namespace {

const std::filesystem::path kClipList = kToolsDir / "soundgen" / "clips.json";

// A WAV file read back strictly: every header field has to agree with the others.
struct WavFile {
    std::string error;  // empty when the file is valid
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

// Little-endian read; the caller must make sure four bytes exist at `at`. Each char goes through
// uint8_t first, because a signed char of 0x80 or more would sign-extend and overwrite the higher
// bytes. The bytes 44 AC 00 00 give 0xAC44, which is 44100.
uint32_t U32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Walks the chunks in file order and notes the last mismatch found. Only a bad signature or a
// chunk that overruns the file ends the walk early, so the other fields may be filled in even when
// `error` is set.
WavFile ParseWav(const std::string& b) {
    WavFile w;
    // 44 bytes is the smallest usual layout: 12 for the RIFF header, 8 + 16 for the format chunk
    // and 8 for the data header. Testing the size first also keeps the reads at offsets 4 and 8 in
    // range.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        w.error = "not RIFF/WAVE";
        return w;
    }
    // The stored size leaves out the 4-byte id and the size field itself, hence the 8.
    if (U32(b, 4) != b.size() - 8) w.error = "RIFF size does not match the file";
    size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= b.size()) {
        const std::string id = b.substr(pos, 4);
        const uint32_t size = U32(b, pos + 4);
        const size_t body = pos + 8;
        // Has to come before the copy of the sample data, which takes `size` at its word.
        if (body + size > b.size()) {
            w.error = id + " chunk runs past the end";
            return w;
        }
        if (id == "fmt ") {
            if (size < 16 || U16(b, body) != 1) w.error = "not integer PCM";
            w.channels = U16(b, body + 2);
            w.rate = static_cast<int>(U32(b, body + 4));
            w.bits = U16(b, body + 14);
            // Bytes per sample frame: mono 16-bit gives 1 * 16 / 8 = 2, so at 22050 Hz the byte
            // rate field must hold 44100.
            const uint32_t block = w.channels * w.bits / 8;
            if (U16(b, body + 12) != block || U32(b, body + 8) != w.rate * block)
                w.error = "inconsistent format";
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) w.error = "data before format";
            // Assumes two bytes per sample whatever `bits` says; the tests that care check `bits`
            // themselves.
            w.samples.resize(size / 2);
            std::memcpy(w.samples.data(), b.data() + body, w.samples.size() * 2);
        }
        // RIFF pads chunks to an even length without counting the pad byte in the size: a 5-byte
        // chunk advances by 6.
        pos = body + size + (size & 1);
    }
    // Set only when nothing else went wrong, so that a more telling message survives.
    if (w.samples.empty() && w.error.empty()) w.error = "no sample data";
    return w;
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failure the
// caller carries on with an empty list.
ClipList LoadRealList() {
    auto text = ReadFile(kClipList);
    EXPECT_TRUE(text.has_value());
    auto list = ParseClipList(text.value_or(""), "clips.json");
    EXPECT_TRUE(list.has_value());
    return list.value_or(ClipList{});
}

// Crossings of zero between samples [from, to): twice the pitch for a plain wave.
int ZeroCrossings(const std::vector<float>& s, size_t from, size_t to) {
    int n = 0;
    // Zero counts as positive, so silence has no crossings and a wave that touches zero exactly on
    // its way through is counted once.
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

// A one-layer clip: `layer` sounds from the start for its whole length.
ClipRecipe OneLayer(Layer layer, float length, ClipKind kind = ClipKind::Effect) {
    // The envelope is flattened to short ramps around full level, so measurements see the wave and
    // not its shaping. `layer` is a copy, and callers can go on changing their own between
    // renders.
    ClipRecipe clip{"Sound/test", kind, length, 0.8f, {}};
    layer.attack = layer.release = 0.01f;
    layer.decay = 0.0f;
    layer.sustain = 1.0f;
    // The note stops one release time early so that its fade fits in the clip: for 1 s it is held
    // 0.99 s and fades for 0.01 s. The zero frequency means the layer's own pitch.
    if (layer.notes.empty()) layer.notes.push_back({0.0f, length - layer.release, 0.0f});
    clip.layers.push_back(layer);
    return clip;
}

// Every clip path the game plays, with how it is played (music on channel 0, looping
// effects, one-shot effects).
const std::map<std::string, ClipKind>& GameClips() {
    static const std::map<std::string, ClipKind> clips = {
        {"Sound/logoBGM", ClipKind::Music},
        {"Sound/mainCityBGM", ClipKind::Music},
        {"Sound/battleBGM", ClipKind::Music},
        {"Sound/battleKill", ClipKind::Loop},
        {"Sound/walkInLine", ClipKind::Loop},
        {"Sound/Runner/running", ClipKind::Loop},
        {"Sound/battleStart", ClipKind::Effect},
        {"Sound/battleWin", ClipKind::Effect},
        {"Sound/battleLose", ClipKind::Effect},
        {"Sound/uiClick", ClipKind::Effect},
        {"Sound/card_obtain", ClipKind::Effect},
        {"Sound/setSoldier", ClipKind::Effect},
        {"Sound/mergeSoldier", ClipKind::Effect},
        {"Sound/deleteSoldier", ClipKind::Effect},
        {"Sound/goldBreakout", ClipKind::Effect},
        {"Sound/goldFly", ClipKind::Effect},
        {"Sound/newcardUnlock", ClipKind::Effect},
        {"Sound/newcardFly", ClipKind::Effect},
        {"Sound/chestCardFly", ClipKind::Effect},
        {"Sound/chestCardcollect", ClipKind::Effect},
        {"Sound/mainChestobtain", ClipKind::Effect},
        {"Sound/mainChestfly", ClipKind::Effect},
        {"Sound/openCastleDoor", ClipKind::Effect},
        {"Sound/Runner/collect_coin", ClipKind::Effect},
        {"Sound/Runner/collect_chess", ClipKind::Effect},
        {"Sound/Runner/death", ClipKind::Effect},
        {"Sound/Runner/explosion", ClipKind::Effect},
        {"Sound/Runner/jump", ClipKind::Effect},
        {"Sound/Runner/LoseRunning", ClipKind::Effect},
        {"Sound/Runner/WinRunning", ClipKind::Effect},
        {"Sound/Runner/Ready", ClipKind::Effect},
        {"Sound/Runner/countdown", ClipKind::Effect},
    };
    return clips;
}

}  // namespace

// The check runs one way: each clip the game plays needs a recipe of the right kind, while extra
// recipes in the list are allowed.
TEST(SoundClipList, NamesEveryGameClipWithItsKindAndNoComplaints) {
    LogCapture log;
    const ClipList list = LoadRealList();
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0)
        << "the shipped list is clean";
    EXPECT_EQ(list.errors, 0);
    std::map<std::string, ClipKind> listed;
    for (const ClipRecipe& c : list.clips) listed[c.path] = c.kind;
    for (const auto& [path, kind] : GameClips()) {
        auto it = listed.find(path);
        // Has to be an ASSERT, since the next line dereferences the iterator.
        ASSERT_NE(it, listed.end()) << path << " has no recipe";
        EXPECT_EQ(it->second, kind) << path;
    }
}

TEST(SoundGen, WritesEveryClipAsValidSeamlessUnclippedPcm) {
    TempDir out;
    const ClipList list = LoadRealList();
    ASSERT_EQ(RunSoundGen(kClipList, out.path()), 0);
    for (const ClipRecipe& clip : list.clips) {
        SCOPED_TRACE(clip.path);
        const WavFile wav = ParseWav(ReadBytes(out.path() / "Resources" / (clip.path + ".wav")));
        // An empty error also promises at least one sample, which the mean and the front() and
        // back() calls below rely on.
        ASSERT_EQ(wav.error, "");
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
        const auto& s = wav.samples;
        const float seconds = static_cast<float>(s.size()) / wav.rate;
        const LengthRange range = LengthRangeOf(clip.kind);
        // The millisecond of slack covers rounding to whole samples; one sample at 22050 Hz lasts
        // about 0.045 ms.
        EXPECT_GE(seconds, range.min - 1e-3f);
        EXPECT_LE(seconds, range.max + 1e-3f);

        int peak = 0;
        double sum = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            // Widened to int first so that -32768 has a positive counterpart.
            peak = std::max(peak, std::abs(int(s[i])));
            sum += s[i];
        }
        // The limits come to about 31456 for the peak, 9830 for the quietest allowed peak and 65
        // for the mean. The top one leaves room for the 0.95 that the parser puts in place of a
        // too large volume.
        EXPECT_LT(peak, 32767 * 0.96) << "peak stays below full scale";
        EXPECT_GT(peak, 32767 * 0.3) << "and the clip is not near silent";
        EXPECT_LT(std::fabs(sum / s.size()), 32767 * 0.002) << "no DC offset";
        if (IsLooping(clip.kind)) {
            // The seam must be no rougher than the sound on either side of it.
            int nearSeam = 0;
            // Finds the largest step between neighbouring samples among the first and last 31
            // steps of the clip.
            for (size_t i = 1; i < 32; ++i)
                nearSeam = std::max({nearSeam, std::abs(s[i] - s[i - 1]),
                                     std::abs(s[s.size() - i] - s[s.size() - i - 1])});
            // On repeat, back() is followed directly by front(), so their difference is one more
            // step of the wave. With a largest nearby step of 100 it may reach 152; the 2 keeps a
            // nearly silent seam from failing on rounding.
            EXPECT_LE(std::abs(s.front() - s.back()), nearSeam * 3 / 2 + 2);
        } else {
            // A one-shot has to start and end within one step of silence, or it would click.
            EXPECT_LE(std::abs(int(s.front())), 1);
            EXPECT_LE(std::abs(int(s.back())), 1);
        }
    }
}

// Compares each pair of clips once by normalised correlation, sample against sample from the
// start, over the length of the shorter one.
TEST(SoundGen, ClipsAreAudiblyDistinct) {
    const ClipList list = LoadRealList();
    std::vector<std::vector<float>> rendered;
    for (const ClipRecipe& c : list.clips) rendered.push_back(RenderClip(c, list.sampleRate));
    for (size_t a = 0; a < rendered.size(); ++a)
        for (size_t b = a + 1; b < rendered.size(); ++b) {
            const size_t n = std::min(rendered[a].size(), rendered[b].size());
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < n; ++i) {
                ab += rendered[a][i] * rendered[b][i];
                aa += rendered[a][i] * rendered[a][i];
                bb += rendered[b][i] * rendered[b][i];
            }
            // Dividing by both energies takes loudness out: a copy at half volume has ab = 0.5 aa
            // and bb = 0.25 aa, which still scores 1. The absolute value catches an inverted copy
            // too, and the small constant avoids 0 / 0 for silence.
            EXPECT_LT(std::fabs(ab) / std::sqrt(aa * bb + 1e-12), 0.8)
                << list.clips[a].path << " and " << list.clips[b].path << " sound alike";
        }
}

// Output has to depend on the clip list alone; noise drawn from an unseeded generator, for
// instance, would make the two trees differ.
TEST(SoundGen, SameBytesEveryRun) {
    TempDir first, second;
    ASSERT_EQ(RunSoundGen(kClipList, first.path()), 0);
    ASSERT_EQ(RunSoundGen(kClipList, second.path()), 0);
    zorby_test::ExpectSameTrees(first.path(), second.path());
}

TEST(Synth, WavesSoundAtTheirPitch) {
    struct Case {
        Wave wave;
        float frequency;
    };
    for (const Case& c : {Case{Wave::Sine, 440}, Case{Wave::Square, 220}, Case{Wave::Triangle, 330},
                          Case{Wave::Saw, 660}}) {
        SCOPED_TRACE(static_cast<int>(c.wave));
        Layer layer;
        layer.wave = c.wave;
        layer.frequency = c.frequency;
        const auto s = RenderClip(OneLayer(layer, 1.0f), 22050);
        ASSERT_EQ(s.size(), 22050u);
        // Half a second from the steady middle.
        const float measured = ZeroCrossings(s, 5512, 16537) / 2.0f / 0.5f;
        // A 440 Hz wave crosses zero 440 times in half a second, and 440 / 2 / 0.5 gives 440
        // again. One crossing gained or lost at the window's edge shifts the result by 1 Hz, well
        // inside the 2% allowed.
        EXPECT_NEAR(measured, c.frequency, c.frequency * 0.02f);
    }
}

TEST(Synth, SweepsAndFiltersShapeTheSound) {
    Layer sweep;
    sweep.frequency = 300;
    sweep.sweep = 3;
    const auto rising = RenderClip(OneLayer(sweep, 1.0f), 22050);
    // A steady pitch would cross equally often in both halves, so the ratio shows the pitch
    // climbing.
    EXPECT_GT(ZeroCrossings(rising, 11025, 22050), 1.5 * ZeroCrossings(rising, 0, 11025));

    Layer noise;
    noise.wave = Wave::Noise;
    const auto open = RenderClip(OneLayer(noise, 0.5f), 22050);
    // Only the filter changes between the two renders. Removing the fast wiggles of the noise
    // leaves far fewer crossings.
    noise.lowpass = 400;
    const auto muffled = RenderClip(OneLayer(noise, 0.5f), 22050);
    EXPECT_LT(ZeroCrossings(muffled, 0, muffled.size()), 0.3 * ZeroCrossings(open, 0, open.size()));
}

TEST(Synth, LoopsWrapTheirTailsAndEffectsAreCut) {
    Layer late;
    late.notes.push_back({0.9f, 0.2f, 440.0f});  // runs 0.1 s past the end of a 1 s clip
    // Both renders share one layer and differ only in kind, which alone decides what happens to
    // the 0.1 s overhang.
    const auto loop = RenderClip(OneLayer(late, 1.0f, ClipKind::Loop), 22050);
    const auto effect = RenderClip(OneLayer(late, 1.0f, ClipKind::Effect), 22050);
    auto loudest = [](const std::vector<float>& s, size_t from, size_t to) {
        float m = 0;
        for (size_t i = from; i < to; ++i) m = std::max(m, std::fabs(s[i]));
        return m;
    };
    // The only note starts at 0.9 s, so sound in the first 1000 samples must be the wrapped tail,
    // which covers about 2205 samples.
    EXPECT_GT(loudest(loop, 0, 1000), 0.3f) << "the tail sounds again at the loop start";
    // For scale, a 440 Hz sine at full level moves by at most about 0.125 per sample at this rate,
    // so 0.2 allows an ordinary step but no large jump.
    EXPECT_LT(std::fabs(loop.front() - loop.back()), 0.2f);
    EXPECT_EQ(loudest(effect, 0, 1000), 0.0f) << "an effect's start stays silent";
    // The note is still sounding when the clip ends, so a last sample of zero shows that the cut
    // does not end on a jump.
    EXPECT_FLOAT_EQ(effect.back(), 0.0f);
}

TEST(ClipRecipe, NoteNamesGiveEqualTemperedPitches) {
    // Each semitone is a factor of 2^(1/12) counted from A4: C4 lies nine below, and 440 *
    // 2^(-9/12) is 261.626. Octave numbers change at C, so Bb2 belongs with the C2 below it.
    const std::pair<const char*, float> good[] = {{"A4", 440.0f},    {"C4", 261.626f},
                                                  {"F#3", 184.997f}, {"Bb2", 116.541f},
                                                  {"C0", 16.352f},   {"G#8", 6644.88f}};
    for (auto [name, hz] : good) {
        ASSERT_TRUE(NoteFrequency(name).has_value()) << name;
        EXPECT_NEAR(*NoteFrequency(name), hz, hz * 1e-4f) << name;
    }
    // Covers a missing letter or octave, letters outside A to G, lower case, two accidentals, and
    // octaves beyond either end of the range.
    for (const char* bad : {"", "A", "H4", "A9", "C#", "Cb#4", "a4", "x", "A-1"})
        EXPECT_FALSE(NoteFrequency(bad).has_value()) << bad;
}

// Each token takes one 0.25 s step: C4 starts at 0, "-" holds it to 0.5, "." rests, and x sounds
// at 0.75. The four tokens make a one-second bar, which "repeat" plays again to fill the 2 s clip.
TEST(ClipRecipe, SequencesHoldRestAndRepeat) {
    LogCapture log;
    const auto list =
        ParseClipList(R"({"clips": [{"path": "Sound/seq", "kind": "loop", "length": 2.0,
        "layers": [{"step": 0.25, "notes": "C4 - . x", "repeat": true, "freq": 100}]}]})",
                      "test");
    ASSERT_TRUE(list && list->clips.size() == 1);
    const auto& notes = list->clips[0].layers[0].notes;
    ASSERT_EQ(notes.size(), 4u);  // two notes per one-second bar, twice
    EXPECT_FLOAT_EQ(notes[0].start, 0.0f);
    EXPECT_FLOAT_EQ(notes[0].length, 0.5f);
    EXPECT_NEAR(notes[0].frequency, 261.626f, 0.01f);
    EXPECT_FLOAT_EQ(notes[1].start, 0.75f);
    EXPECT_FLOAT_EQ(notes[1].frequency, 0.0f) << "x plays the layer's own pitch";
    // The x of the second bar: 0.75 + 1.0.
    EXPECT_FLOAT_EQ(notes[3].start, 1.75f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST(ClipRecipe, BadEntriesAreLoggedAndFallBack) {
    struct Case {
        const char* clip;  // one entry of the "clips" array
        LogLevel level;
        const char* message;
        std::function<void(const ClipList&)> check;
    };
    // An error drops the entry and adds to `errors`, but the rest of the list still parses.
    auto skipped = [](const ClipList& l) {
        EXPECT_TRUE(l.clips.empty());
        EXPECT_EQ(l.errors, 1);
    };
    // at() throws if the clip was wrongly dropped, which fails the test instead of reading past
    // the end.
    auto first = [](const ClipList& l) -> const ClipRecipe& { return l.clips.at(0); };
    // Errors are for entries that cannot be used at all. A warning keeps the clip and replaces
    // just the bad value: a music length of 3 comes back as 8 and a volume of 1.5 as 0.95. Rows
    // with nullptr check the message alone.
    const Case cases[] = {
        {R"({"path": "../../etc/x", "layers": [{}]})", LogLevel::Error,
         "not a plain relative resource path", skipped},
        {R"({"path": "/tmp/x", "layers": [{}]})", LogLevel::Error,
         "not a plain relative resource path", skipped},
        {R"({"path": "Sound/a b", "layers": [{}]})", LogLevel::Error,
         "not a plain relative resource path", skipped},
        {R"({"layers": [{}]})", LogLevel::Error, "not a plain relative resource path", skipped},
        {R"({"path": "Sound/x"})", LogLevel::Error, "no layers", skipped},
        {R"("Sound/x")", LogLevel::Error, "is not an object", skipped},
        {R"({"path": "Sound/x", "layers": [{"wave": "sin"}]})", LogLevel::Warning,
         "unknown wave 'sin'",
         [&](const ClipList& l) { EXPECT_EQ(first(l).layers.at(0).wave, Wave::Sine); }},
        {R"({"path": "Sound/x", "kind": "jingle", "layers": [{}]})", LogLevel::Warning,
         "unknown kind 'jingle'",
         [&](const ClipList& l) { EXPECT_EQ(first(l).kind, ClipKind::Effect); }},
        {R"({"path": "Sound/x", "length": 5, "layers": [{}]})", LogLevel::Warning, "outside",
         [&](const ClipList& l) { EXPECT_FLOAT_EQ(first(l).length, 1.5f); }},
        {R"({"path": "Sound/x", "kind": "music", "length": 3, "layers": [{}]})", LogLevel::Warning,
         "outside", [&](const ClipList& l) { EXPECT_FLOAT_EQ(first(l).length, 8.0f); }},
        {R"({"path": "Sound/x", "volume": 1.5, "layers": [{}]})", LogLevel::Warning, "outside",
         [&](const ClipList& l) { EXPECT_FLOAT_EQ(first(l).volume, 0.95f); }},
        {R"({"path": "Sound/x", "layers": [{"freq": "high"}]})", LogLevel::Warning,
         "should be a number",
         [&](const ClipList& l) { EXPECT_FLOAT_EQ(first(l).layers.at(0).frequency, 440.0f); }},
        {R"({"path": "Sound/x", "layers": [{"frq": 300}]})", LogLevel::Warning, "unknown key 'frq'",
         nullptr},
        {R"({"path": "Sound/x", "layers": [{"notes": "C4 H4 E4", "step": 0.1}]})",
         LogLevel::Warning, "'H4' is not a note",
         [&](const ClipList& l) { EXPECT_EQ(first(l).layers.at(0).notes.size(), 2u); }},
        {R"({"path": "Sound/x", "layers": [{"notes": "C4 D4", "step": 1}]})", LogLevel::Warning,
         "past the clip end", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // A fresh capture for each case, so a message from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        const auto list = ParseClipList(std::string(R"({"clips": [)") + c.clip + "]}", "test.json");
        ASSERT_TRUE(list.has_value());
        EXPECT_TRUE(log.Contains(c.level, c.message));
        if (c.check) c.check(*list);
    }
}

TEST(ClipRecipe, UnreadableListsAndDuplicatesAreErrors) {
    // Broken JSON, a wrong root type, a wrong "clips" type and empty text leave no list at all,
    // and each should log exactly one error.
    for (const char* text : {"{", "[]", R"({"clips": 3})", ""}) {
        LogCapture log;
        EXPECT_FALSE(ParseClipList(text, "broken.json").has_value()) << text;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
    }
    LogCapture log;
    const auto list = ParseClipList(
        R"({"clips": [{"path": "Sound/a", "layers": [{}]}, {"path": "Sound/a", "layers": [{}]}]})",
        "dup.json");
    ASSERT_TRUE(list.has_value());
    // A repeated path is dropped instead of failing the list, as two recipes would write to the
    // same file.
    EXPECT_EQ(list->clips.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "listed twice"));
}

TEST(SoundGen, ABrokenEntryStillLetsTheOthersBeWritten) {
    TempDir dir;
    const auto listFile = dir.path() / "clips.json";
    // One usable entry, one whose path climbs out of the folder, and one that parses but has no
    // sound.
    ASSERT_TRUE(WriteFile(listFile, R"({"clips": [
        {"path": "Sound/good", "layers": [{"freq": 500}]},
        {"path": "../escape", "layers": [{"freq": 500}]},
        {"path": "Sound/quiet", "layers": [{"gain": 0}]}]})"));
    LogCapture log;
    // The run reports failure although it wrote a file, so a caller must not take 1 to mean that
    // nothing was produced.
    EXPECT_EQ(RunSoundGen(listFile, dir.path() / "out"), 1);
    EXPECT_EQ(ParseWav(ReadBytes(dir.path() / "out" / "Resources" / "Sound" / "good.wav")).error,
              "");
    // Seen from "Resources", "../escape" would land here, directly under "out".
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "escape.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "Resources" / "Sound" / "quiet.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "renders silence"));
    EXPECT_EQ(RunSoundGen(dir.path() / "missing.json", dir.path() / "out"), 1);
}
