/*
 * Turns the JSON text of a clip list into checked recipes. ParseClipList checks the root and the
 * sample rate, then passes each entry to ReadClip, which settles the clip's length before calling
 * ReadLayer, because layer times are limited by it. Objects are read through a FieldReader that
 * remembers which keys were asked for, so WarnUnknownKeys has to come after the last read. A
 * doubtful value costs a warning and gets a replacement; an unusable entry is logged, counted and
 * dropped while the rest continue.
 */
#include "tools/soundgen/ClipRecipe.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "nlohmann/json.hpp"
#include "tools/common/ToolIo.h"

namespace zorby::tools {

using nlohmann::json;

namespace {

// Reads the values of one JSON object, warning about the doubtful ones under a context
// such as "clips.json: Sound/jump layer 2".
class FieldReader {
public:
    FieldReader(const json& object, std::string context)
        : mObject(object), mContext(std::move(context)) {}

    const std::string& context() const { return mContext; }

    // Does not mark the key as known; the read that follows has to do that.
    bool Has(const char* key) const { return mObject.contains(key); }

    // A number clamped to [lo, hi]; the default when missing or not a number.
    float Number(const char* key, float fallback, float lo, float hi) {
        // Marked before the lookup, so a key with a wrong type is not reported a second time as
        // unknown.
        mKnown.insert(key);
        auto it = mObject.find(key);
        if (it == mObject.end()) return fallback;
        if (!it->is_number()) {
            engine::Log::Warning("{}: '{}' should be a number, using {}", mContext, key, fallback);
            return fallback;
        }
        const float v = it->get<float>();
        // A non-finite value has no sensible nearest bound and takes the fallback, while a finite
        // one is clamped: an attack of 0 becomes 0.002. The fallback itself is returned without a
        // range check.
        if (!std::isfinite(v) || v < lo || v > hi) {
            const float clamped = std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
            engine::Log::Warning("{}: '{}' = {} is outside {}..{}, using {}", mContext, key, v, lo,
                                 hi, clamped);
            return clamped;
        }
        return v;
    }

    // A string; the default when missing or not a string.
    std::string Text(const char* key, const std::string& fallback) {
        return Typed<std::string>(key, fallback, "a string",
                                  [](const json& j) { return j.is_string(); });
    }

    bool Flag(const char* key, bool fallback) {
        return Typed<bool>(key, fallback, "true or false",
                           [](const json& j) { return j.is_boolean(); });
    }

    // Marks a key as read by other means.
    void Known(const char* key) { mKnown.insert(key); }

    // A misspelt key would otherwise silently change nothing.
    void WarnUnknownKeys() const {
        for (auto it = mObject.begin(); it != mObject.end(); ++it)
            if (!mKnown.count(it.key()))
                engine::Log::Warning("{}: unknown key '{}' ignored", mContext, it.key());
    }

private:
    // The type test runs before get, which would throw on a mismatched JSON type.
    template <class T, class Is>
    T Typed(const char* key, const T& fallback, const char* what, Is is) {
        mKnown.insert(key);
        auto it = mObject.find(key);
        if (it == mObject.end()) return fallback;
        if (!is(*it)) {
            engine::Log::Warning("{}: '{}' should be {}, using '{}'", mContext, key, what,
                                 fallback);
            return fallback;
        }
        return it->template get<T>();
    }

    // Held by reference, so the JSON tree must outlive the reader.
    const json& mObject;
    std::string mContext;
    std::set<std::string> mKnown;
};

// Names match in lower case only; "Loop" yields nothing, and ReadClip then warns and keeps Effect.
std::optional<ClipKind> KindFromName(const std::string& name) {
    if (name == "effect") return ClipKind::Effect;
    if (name == "loop") return ClipKind::Loop;
    if (name == "music") return ClipKind::Music;
    return std::nullopt;
}

std::optional<Wave> WaveFromName(const std::string& name) {
    if (name == "sine") return Wave::Sine;
    if (name == "square") return Wave::Square;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "noise") return Wave::Noise;
    return std::nullopt;
}

struct Sequence {
    std::vector<NoteEvent> notes;
    // Counts every token, rests and holds included, so a bar keeps its full length even when it
    // ends in silence.
    int steps = 0;
};

// Turns "C4 E4 - . x" into note events: one token per step, "-" holds the previous note,
// "." rests, "x" hits at the layer's own pitch.
Sequence ParseSequence(const std::string& text, float step, const std::string& context) {
    // With step 0.25, "C4 - . x" gives C4 at 0 lasting 0.5, a rest at 0.5, and a hit at 0.75
    // lasting 0.25 with frequency 0; steps is 4.
    Sequence seq;
    std::vector<NoteEvent>& notes = seq.notes;
    std::istringstream words(text);
    std::string token;
    float t = 0.0f;
    bool holding = false;  // the last note may still be extended by "-"
    while (words >> token) {
        ++seq.steps;
        if (token == "-") {
            // At the start or after a rest there is nothing to extend, and the token passes as
            // silence. The test also keeps back() from being called on an empty vector.
            if (holding) notes.back().length += step;
        } else if (token == ".") {
            holding = false;
        } else if (token == "x") {
            notes.push_back({t, step, 0.0f});
            holding = true;
        } else if (auto f = NoteFrequency(token)) {
            notes.push_back({t, step, *f});
            holding = true;
        } else {
            engine::Log::Warning("{}: '{}' is not a note, playing a rest", context, token);
            holding = false;
        }
        t += step;
    }
    return seq;
}

Layer ReadLayer(const json& object, const ClipRecipe& clip, int sampleRate,
                const std::string& context) {
    FieldReader r(object, context);
    Layer layer;
    // Half the sample rate is the highest frequency the samples can represent; at 22050 that is
    // 11025 Hz. It caps the pitches and the filter cutoffs.
    const float nyquist = sampleRate * 0.5f;
    const std::string waveName = r.Text("wave", "sine");
    if (auto w = WaveFromName(waveName)) {
        layer.wave = *w;
    } else {
        engine::Log::Warning("{}: unknown wave '{}', using sine", context, waveName);
    }
    layer.gain = r.Number("gain", 1.0f, 0.0f, 4.0f);
    layer.frequency = r.Number("freq", 440.0f, 1.0f, nyquist);
    // An end pitch is stored as a ratio: "freq" 440 with "to" 880 makes a sweep of 2. The
    // frequency must be read first, and its lower limit of 1 rules out a division by zero. An
    // explicit "sweep" on the next line overrides the ratio.
    if (r.Has("to")) layer.sweep = r.Number("to", layer.frequency, 1.0f, nyquist) / layer.frequency;
    layer.sweep = r.Number("sweep", layer.sweep, 0.01f, 100.0f);
    layer.vibratoRate = r.Number("vibrato", 0.0f, 0.0f, 50.0f);
    // Naming only a vibrato rate still has an effect, because the depth then defaults to 1%
    // instead of 0.
    layer.vibratoDepth = r.Number("vibratoDepth", layer.vibratoRate > 0 ? 0.01f : 0.0f, 0.0f, 0.5f);
    layer.duty = r.Number("duty", 0.5f, 0.05f, 0.95f);
    // A zero attack or release would start or stop the wave mid-swing: an audible click.
    layer.attack = r.Number("attack", 0.005f, 0.002f, 10.0f);
    layer.decay = r.Number("decay", 0.05f, 0.0f, 10.0f);
    layer.sustain = r.Number("sustain", 0.8f, 0.0f, 1.0f);
    layer.release = r.Number("release", 0.05f, 0.002f, 10.0f);
    layer.lowpass = r.Number("lowpass", 0.0f, 0.0f, nyquist);
    layer.lowpassTo = r.Number("lowpassTo", 0.0f, 0.0f, nyquist);
    layer.highpass = r.Number("highpass", 0.0f, 0.0f, nyquist);

    const float start = r.Number("start", 0.0f, 0.0f, clip.length);
    if (r.Has("notes")) {
        const std::string sequence = r.Text("notes", "");
        const float step = r.Number("step", 0.25f, 0.01f, 10.0f);
        const Sequence bar = ParseSequence(sequence, step, context);
        const float barLength = bar.steps * step;
        int repeats = 1;
        // A 4 s clip with eight steps of 0.25 has a 2 s bar and plays it twice; starting at 0.5,
        // only one whole bar fits. The small tolerance stops rounding from losing a bar that fits
        // exactly, and a bar longer than the clip still plays once. An empty sequence has length 0
        // and must not reach the division.
        if (r.Flag("repeat", false) && barLength > 0)
            repeats = std::max(
                1, static_cast<int>(std::floor((clip.length - start) / barLength + 1e-4f)));
        // The inner loop copies each note, so every repeat is shifted from the bar's original
        // times and not from the previous repeat.
        for (int i = 0; i < repeats; ++i)
            for (NoteEvent n : bar.notes) {
                n.start += start + i * barLength;
                layer.notes.push_back(n);
            }
        if (start + repeats * barLength > clip.length + 1e-4f)
            engine::Log::Warning("{}: the notes run {:.3f} s past the clip end", context,
                                 start + repeats * barLength - clip.length);
    } else {
        // A single tone, by default lasting until its release fits into the clip.
        const float fit = std::max(0.005f, clip.length - start - layer.release);
        // In a 0.2 s clip with the default release of 0.05, the tone lasts 0.15 s. When the
        // release alone outlasts the remaining time, the 0.005 floor keeps the length positive.
        const float length = r.Number("duration", fit, 0.005f, clip.length);
        layer.notes.push_back({start, length, 0.0f});
    }
    // "step" and "repeat" are read only beside "notes", and "duration" only without it, so a key
    // from the wrong branch is reported here.
    r.WarnUnknownKeys();
    return layer;
}

std::optional<ClipRecipe> ReadClip(const json& object, int index, int sampleRate,
                                   std::string_view source, std::set<std::string>& seen) {
    const std::string where = fmt::format("{}: clip {}", source, index + 1);
    if (!object.is_object()) {
        engine::Log::Error("{} is not an object, skipped", where);
        return std::nullopt;
    }
    ClipRecipe clip;
    // This reader fetches only the path, and its messages name the entry by position because the
    // path is not yet known. The second reader, c, names it by path and starts with no known keys,
    // which is why "path" is marked there again.
    FieldReader r(object, where);
    clip.path = r.Text("path", "");
    if (!IsSafeResourcePath(clip.path)) {
        engine::Log::Error("{}: path '{}' is not a plain relative resource path, skipped", where,
                           clip.path);
        return std::nullopt;
    }
    // insert reports false when an earlier entry has already claimed the path, so the first of two
    // duplicates wins.
    if (!seen.insert(clip.path).second) {
        engine::Log::Error("{}: path '{}' is listed twice, the later one skipped", where,
                           clip.path);
        return std::nullopt;
    }
    FieldReader c(object, fmt::format("{}: {}", source, clip.path));
    c.Known("path");
    const std::string kindName = c.Text("kind", "effect");
    if (auto k = KindFromName(kindName)) {
        clip.kind = *k;
    } else {
        engine::Log::Warning("{}: unknown kind '{}', treated as an effect", c.context(), kindName);
    }
    // The kind must be settled first, since it selects the range. A missing length takes the
    // minimum: 0.05 s for an effect, 8 s for music.
    const LengthRange range = LengthRangeOf(clip.kind);
    clip.length = c.Number("length", range.min, range.min, range.max);
    // Peaks stay below full scale so that no clip is clipped by the writer or a mixer.
    clip.volume = c.Number("volume", 0.8f, 0.01f, 0.95f);
    c.Known("layers");
    auto layers = object.find("layers");
    // A missing or non-array "layers" leaves the list empty and ends in the error below, as does
    // an array without a single object.
    if (layers != object.end() && layers->is_array()) {
        for (size_t i = 0; i < layers->size(); ++i) {
            const std::string context = fmt::format("{} layer {}", c.context(), i + 1);
            if (!(*layers)[i].is_object()) {
                engine::Log::Warning("{} is not an object, ignored", context);
                continue;
            }
            clip.layers.push_back(ReadLayer((*layers)[i], clip, sampleRate, context));
        }
    }
    c.WarnUnknownKeys();
    if (clip.layers.empty()) {
        engine::Log::Error("{}: no layers, skipped", c.context());
        return std::nullopt;
    }
    return clip;
}

}  // namespace

LengthRange LengthRangeOf(ClipKind kind) {
    switch (kind) {
        case ClipKind::Music:
            return {8.0f, 20.0f};
        case ClipKind::Loop:
            return {0.25f, 4.0f};
        default:
            return {0.05f, 1.5f};
    }
}

std::optional<float> NoteFrequency(std::string_view name) {
    // Indexed from A but counted from C, because octave numbers change at C: A4 lies 9 semitones
    // above C4.
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
    int semitone = kSemitones[name[0] - 'A'];
    size_t pos = 1;
    if (name[pos] == '#' || name[pos] == 'b') {
        // The result may leave 0..11 without wrapping: "Cb4" gives -1 and lands on 59, the same
        // number as B3.
        semitone += name[pos] == '#' ? 1 : -1;
        ++pos;
    }
    // Exactly one octave digit must remain. For "A#" the length test fails first, so the digit
    // tests never read past the end.
    if (pos + 1 != name.size() || name[pos] < '0' || name[pos] > '8') return std::nullopt;
    // A4 gives 12 * 5 + 9 = 69, hence 440 Hz; C4 gives 60, about 261.6 Hz.
    const int midi = 12 * (name[pos] - '0' + 1) + semitone;
    return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f);
}

std::optional<ClipList> ParseClipList(std::string_view text, std::string_view source) {
    // With exceptions switched off, bad text comes back as a discarded value instead of throwing.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        engine::Log::Error("{}: not valid JSON", source);
        return std::nullopt;
    }
    // The order of the tests matters: operator[] on this non-const value throws if it is not an
    // object or array-like null, and would insert a missing key.
    if (!root.is_object() || !root.contains("clips") || !root["clips"].is_array()) {
        engine::Log::Error("{}: expected an object with a \"clips\" array", source);
        return std::nullopt;
    }
    ClipList list;
    FieldReader r(root, std::string(source));
    r.Known("clips");
    const float rate = r.Number("sampleRate", 22050.0f, 8000.0f, 48000.0f);
    // Both rates are exact as floats, so comparing with == is reliable. Any other rate, such as
    // 48000, falls back to 22050.
    list.sampleRate = rate == 44100.0f ? 44100 : 22050;
    if (rate != 22050.0f && rate != 44100.0f)
        engine::Log::Warning("{}: sample rate {} is not 22050 or 44100, using 22050", source, rate);
    r.WarnUnknownKeys();
    // Shared by all the ReadClip calls, so duplicates are found across the whole list.
    std::set<std::string> seen;
    const json& clips = root["clips"];
    for (size_t i = 0; i < clips.size(); ++i) {
        if (auto clip = ReadClip(clips[i], static_cast<int>(i), list.sampleRate, source, seen)) {
            list.clips.push_back(std::move(*clip));
        } else {
            // A dropped entry does not stop the loop. The list is returned even when no clip
            // survived, so a caller has to look at errors as well.
            ++list.errors;
        }
    }
    return list;
}

}  // namespace zorby::tools
