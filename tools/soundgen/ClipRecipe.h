#pragma once
// The designer's description of a sound: what the clip list file says, checked and filled
// with defaults.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorby::tools {

// A one-shot effect, a looping effect (footsteps, a march) or a music loop.
enum class ClipKind { Effect, Loop, Music };

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Allowed clip lengths in seconds; a length outside is clamped with a warning.
struct LengthRange {
    float min, max;
};
LengthRange LengthRangeOf(ClipKind kind);

// True for the kinds whose end runs seamlessly into their start.
inline bool IsLooping(ClipKind kind) {
    return kind != ClipKind::Effect;
}

// One sounding note of a layer, in seconds from the clip start; frequency 0 is a hit of the
// layer's own pitch (what noise and drum layers use).
struct NoteEvent {
    float start = 0;
    float length = 0;
    float frequency = 0;
};

// One voice of a clip: a waveform shaped by an envelope, played as one tone or as a
// sequence of notes.
struct Layer {
    Wave wave = Wave::Sine;
    float gain = 1.0f;
    float frequency = 440.0f;   // pitch of a tone and of "x" hits
    float sweep = 1.0f;         // each note's pitch is multiplied by this over its length
    float vibratoRate = 0.0f;   // Hz; 0 = none
    float vibratoDepth = 0.0f;  // fraction of the pitch
    float duty = 0.5f;          // square wave pulse width
    float attack = 0.005f, decay = 0.05f, sustain = 0.8f, release = 0.05f;
    float lowpass = 0.0f;    // cutoff in Hz at the note start; 0 = open
    float lowpassTo = 0.0f;  // cutoff at the note end; 0 = same as lowpass
    float highpass = 0.0f;   // Hz; 0 = none
    std::vector<NoteEvent> notes;
};

struct ClipRecipe {
    std::string path;  // resource path without extension, "Sound/uiClick"
    ClipKind kind = ClipKind::Effect;
    float length = 0.2f;  // seconds
    float volume = 0.8f;  // peak level, a fraction of full scale
    std::vector<Layer> layers;
};

struct ClipList {
    int sampleRate = 22050;
    std::vector<ClipRecipe> clips;
    int errors = 0;  // entries that were skipped for being unusable
};

// Frequency in Hz of a note name such as "A4", "F#3" or "Bb2"; nothing for anything else.
std::optional<float> NoteFrequency(std::string_view name);

// Reads a clip list. Unusable entries (no or unsafe path, a duplicate path, no layers) are
// logged as errors and skipped; doubtful values are logged as warnings and replaced by their
// defaults or clamped. Nothing at all when the text is not a clip list.
std::optional<ClipList> ParseClipList(std::string_view json, std::string_view source);

}  // namespace zorby::tools
