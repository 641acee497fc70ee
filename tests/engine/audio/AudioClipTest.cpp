/*
 * Feeds WAV files made in memory to AudioClip::FromWav and checks the decoded properties, or the
 * reason given for a refusal. Two parameterised suites cover this, WavFormats for accepted files
 * and MalformedWav for rejected ones, both starting from MakeWav and a WavSpec. The remaining
 * tests load clips through Resources and create silent ones directly.
 */
#include <cstdint>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"
#include "tests/engine/audio/WavWriter.h"

using namespace engine;
using zorby_test::WavSpec;
using zorby_test::MakeWav;

namespace {

struct FormatCase {
    const char* label;
    WavSpec spec;
    AudioSampleFormat format;
    // In seconds, which is frames over rate: 11025 / 22050 = 0.5.
    float length;
};

// GoogleTest finds this overload by argument lookup and prints the label in place of a raw dump of
// the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.label; }

class WavFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(WavFormats, DecodesFormatAndLength) {
    const FormatCase& c = GetParam();
    std::string error;
    auto clip = AudioClip::FromWav(MakeWav(c.spec), &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels, c.spec.channels);
    EXPECT_EQ(clip->frequency, c.spec.rate);
    EXPECT_EQ(clip->samples, c.spec.frames);
    EXPECT_EQ(clip->format, c.format);
    EXPECT_FLOAT_EQ(clip->length(), c.length);
    // The size is in bytes. For Mono24 it is 4000 * 1 * 24 / 8 = 12000. Multiplying before
    // dividing keeps the result exact for sample sizes that are not a multiple of 8.
    EXPECT_EQ(clip->data.size(), static_cast<size_t>(c.spec.frames) * c.spec.channels * c.spec.bits / 8);
}

// The tag is the encoding number in the format chunk: 1 is integer PCM and 3 is float. The
// BadCases table uses 2 to get a refusal.
WavSpec Spec(uint16_t tag, int channels, int rate, int bits, int frames) {
    WavSpec s;
    s.tag = tag;
    s.channels = channels;
    s.rate = rate;
    s.bits = bits;
    s.frames = frames;
    return s;
}

WavSpec WithExtraChunks() {
    // An odd-sized chunk before and after the format: the reader must honour the pad byte.
    WavSpec s = Spec(1, 1, 8000, 16, 2000);
    // Five bytes of content take six in a RIFF file. A reader that skips only five would look for
    // the next chunk one byte too early.
    s.chunksBefore = {{"LIST", std::string(5, 'x')}};
    s.chunksBetween = {{"fact", std::string(4, '\0')}};
    return s;
}

WavSpec Extensible() {
    WavSpec s = Spec(3, 2, 48000, 32, 12000);
    s.extensible = true;
    return s;
}

// The "Empty" case is a valid file with no frames: it must give a clip of length 0, not an error.
INSTANTIATE_TEST_SUITE_P(
    Clip, WavFormats,
    ::testing::Values(FormatCase{"Mono16", Spec(1, 1, 8000, 16, 4000), AudioSampleFormat::PCM16, 0.5f},
                      FormatCase{"Stereo8", Spec(1, 2, 22050, 8, 11025), AudioSampleFormat::PCM8, 0.5f},
                      FormatCase{"Mono24", Spec(1, 1, 16000, 24, 4000), AudioSampleFormat::PCM24, 0.25f},
                      FormatCase{"ExtensibleFloat", Extensible(), AudioSampleFormat::Float32, 0.25f},
                      FormatCase{"ExtraChunks", WithExtraChunks(), AudioSampleFormat::PCM16, 0.25f},
                      FormatCase{"Empty", Spec(1, 1, 8000, 16, 0), AudioSampleFormat::PCM16, 0.0f}),
    [](const auto& info) { return std::string(info.param.label); });

struct BadCase {
    const char* label;
    std::string bytes;
    const char* reason;  // part of the error text
};

// The id must occur in the bytes. Otherwise find returns npos and replace throws
// std::out_of_range.
std::string Without(std::string bytes, const char* chunkId) {
    // Renames the chunk so that the reader skips it as unknown.
    auto at = bytes.find(chunkId, 12);
    // The new name is also four characters long, so the sizes and offsets in the file stay right
    // and only the chunk's identity changes. The search starts at 12 to skip the RIFF header.
    bytes.replace(at, 4, "junk");
    return bytes;
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.label; }

class MalformedWav : public ::testing::TestWithParam<BadCase> {};

TEST_P(MalformedWav, IsRejectedWithAReason) {
    std::string error;
    EXPECT_EQ(AudioClip::FromWav(GetParam().bytes, &error), nullptr);
    // Checking the reason as well as the null result makes sure the file failed for the intended
    // fault and not for some other one.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

std::vector<BadCase> BadCases() {
    const std::string good = MakeWav(Spec(1, 1, 8000, 16, 100));
    WavSpec badAlign = Spec(1, 2, 8000, 16, 100);
    // Two channels of 16 bits need 4 bytes a frame, so 3 contradicts the rest of the header.
    badAlign.blockAlign = 3;
    WavSpec oddData = Spec(1, 1, 8000, 16, 100);
    // A frame here is 2 bytes, so one extra byte leaves half a frame at the end of the data.
    oddData.extraDataBytes = 1;
    // "TruncatedData" loses its last 10 bytes while the chunk header still announces the full
    // size. "TruncatedFormat" keeps the 12-byte RIFF header, the 8-byte chunk header and 10 bytes
    // of the format itself, fewer than the 16 that PCM needs.
    return {
        {"Empty", "", "not a RIFF/WAVE"},
        {"NotRiff", "RIFX" + good.substr(4), "not a RIFF/WAVE"},
        {"NoFormat", Without(good, "fmt "), "no format chunk"},
        {"NoData", Without(good, "data"), "no data chunk"},
        {"TruncatedData", good.substr(0, good.size() - 10), "truncated"},
        {"TruncatedFormat", good.substr(0, 12 + 8 + 10), "format chunk is truncated"},
        {"Adpcm", MakeWav(Spec(2, 1, 8000, 4, 100)), "unsupported encoding"},
        {"TwelveBit", MakeWav(Spec(1, 1, 8000, 12, 100)), "unsupported PCM sample size"},
        {"NoChannels", MakeWav(Spec(1, 0, 8000, 16, 100)), "zero channels"},
        {"NoRate", MakeWav(Spec(1, 1, 0, 16, 100)), "invalid sample rate"},
        {"BlockAlign", MakeWav(badAlign), "block size"},
        {"PartialFrame", MakeWav(oddData), "inside a frame"},
    };
}

INSTANTIATE_TEST_SUITE_P(Clip, MalformedWav, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(AudioClipResource, NameIsTheLastPathSegment) {
    engine::testing::TestEngine t;
    t.WriteContent("Resources/Sound/Runner/running.wav", MakeWav(Spec(1, 1, 8000, 16, 6000)));
    auto clip = Resources::Load<AudioClip>("Sound/Runner/running");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "running");
    EXPECT_EQ(clip->path(), "Sound/Runner/running");
    // 6000 frames at 8000 a second.
    EXPECT_FLOAT_EQ(clip->length(), 0.75f);
}

TEST(AudioClipResource, MalformedFileGivesNoAssetAndAnError) {
    engine::testing::TestEngine t;
    // The length is passed explicitly because the text contains zero bytes, where a plain C string
    // would end. The file stops right after the "fmt " id, before its size.
    t.WriteContent("Resources/Sound/broken.wav", std::string("RIFF\x04\0\0\0WAVEfmt ", 16));
    EXPECT_EQ(Resources::Load<AudioClip>("Sound/broken"), nullptr);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "malformed WAV file"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Sound/broken"));
}

TEST(AudioClipCreate, MakesSilenceOfTheAskedLength) {
    engine::testing::TestEngine t;
    auto clip = AudioClip::Create("beep", 4410, 2, 44100);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    // Frames times 2 channels times 2 bytes a sample.
    EXPECT_EQ(clip->data.size(), 4410u * 2 * 2);

    // Impossible arguments log an error but still give a clip of length 0, so the caller has an
    // object to use.
    auto bad = AudioClip::Create("bad", -5, 0, 0);
    EXPECT_FLOAT_EQ(bad->length(), 0.0f);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "AudioClip.Create 'bad'"));
}

}  // namespace
