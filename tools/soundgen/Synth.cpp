#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/Log.h"
#include "tools/common/ToolIo.h"

namespace zorby::tools {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Effects are cut at their length; this fade keeps the cut from clicking.
constexpr float kEdgeFade = 0.004f;

// xorshift32: the same noise on every platform, unlike the standard distributions.
struct Noise {
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Band-limited step correction; keeps square and saw waves from aliasing into a hiss.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Oscillate(const Layer& layer, float phase, float dt, Noise& noise) {
    switch (layer.wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle: {
            float p = phase + 0.25f;
            if (p >= 1.0f) p -= 1.0f;
            return 1.0f - 4.0f * std::fabs(p - 0.5f);
        }
        case Wave::Saw:
            return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        case Wave::Square: {
            float fall = phase + 1.0f - layer.duty;
            if (fall >= 1.0f) fall -= 1.0f;
            return (phase < layer.duty ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(fall, dt);
        }
        case Wave::Noise:
            return noise.Next();
    }
    return 0.0f;
}

// Level of a note `t` seconds after its start; the release begins where the note ends,
// from whatever level the attack or decay had reached.
float Envelope(const Layer& layer, float t, float length) {
    const float held = std::min(t, length);
    float level;
    if (held < layer.attack) {
        level = held / layer.attack;
    } else if (held < layer.attack + layer.decay) {
        const float u = 1.0f - (held - layer.attack) / layer.decay;
        level = layer.sustain + (1.0f - layer.sustain) * u * u;
    } else {
        level = layer.sustain;
    }
    if (t > length) level *= std::max(0.0f, 1.0f - (t - length) / layer.release);
    return level;
}

// Pole coefficient of a one-pole low-pass at `cutoff` Hz.
float PoleFor(float cutoff, int sampleRate) {
    return 1.0f - std::exp(-kTwoPi * cutoff / sampleRate);
}

// Adds one note into `out`, and its envelope (the weight of its DC share) into `weight`.
void RenderNote(const Layer& layer, const NoteEvent& note, uint32_t seed, int sampleRate, bool wrap,
                std::vector<float>& out, std::vector<float>& weight) {
    const int total = static_cast<int>(out.size());
    const int first = static_cast<int>(std::lround(note.start * sampleRate));
    const int count = static_cast<int>(std::ceil((note.length + layer.release) * sampleRate));
    const float base = note.frequency > 0.0f ? note.frequency : layer.frequency;
    const float nyquist = 0.5f * sampleRate;
    const float cutoffRatio =
        layer.lowpass > 0.0f && layer.lowpassTo > 0.0f ? layer.lowpassTo / layer.lowpass : 1.0f;
    const float highPole = layer.highpass > 0.0f ? PoleFor(layer.highpass, sampleRate) : 0.0f;
    Noise noise{seed | 1u};
    float phase = 0.0f, low1 = 0.0f, low2 = 0.0f, highLow = 0.0f;
    for (int i = 0; i < count; ++i) {
        int index = first + i;
        if (wrap) {
            index %= total;
        } else if (index >= total) {
            break;
        }
        const float t = static_cast<float>(i) / sampleRate;
        const float progress = std::min(t, note.length) / note.length;
        float frequency = base * std::pow(layer.sweep, progress);
        if (layer.vibratoRate > 0.0f)
            frequency *= 1.0f + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t);
        const float dt = std::min(frequency / sampleRate, 0.49f);
        float s = Oscillate(layer, phase, dt, noise);
        phase += dt;
        if (phase >= 1.0f) phase -= 1.0f;
        if (layer.lowpass > 0.0f) {
            // Two cascaded poles: one alone is too gentle to turn noise into a rumble.
            const float cutoff = std::min(layer.lowpass * std::pow(cutoffRatio, progress), nyquist);
            const float a = PoleFor(cutoff, sampleRate);
            low1 += a * (s - low1);
            low2 += a * (low1 - low2);
            s = low2;
        }
        if (highPole > 0.0f) {
            highLow += highPole * (s - highLow);
            s -= highLow;
        }
        const float level = Envelope(layer, t, note.length) * layer.gain;
        out[index] += s * level;
        weight[index] += level;
    }
}

}  // namespace

std::vector<float> RenderClip(const ClipRecipe& clip, int sampleRate) {
    const int total = std::max(1, static_cast<int>(std::lround(clip.length * sampleRate)));
    const bool wrap = IsLooping(clip.kind);
    std::vector<float> out(total, 0.0f), weight(total, 0.0f);
    const uint32_t clipSeed = StableHash(clip.path);
    for (size_t l = 0; l < clip.layers.size(); ++l) {
        const Layer& layer = clip.layers[l];
        for (size_t n = 0; n < layer.notes.size(); ++n) {
            const uint32_t seed = clipSeed ^ static_cast<uint32_t>((l + 1) * 0x9E3779B9u) ^
                                  static_cast<uint32_t>((n + 1) * 0x85EBCA6Bu);
            RenderNote(layer, layer.notes[n], seed, sampleRate, wrap, out, weight);
        }
    }
    if (!wrap) {
        const int fade = std::min(total / 2, static_cast<int>(kEdgeFade * sampleRate));
        for (int i = 0; i < fade; ++i) {
            const float g = static_cast<float>(i) / fade;
            out[i] *= g;
            weight[i] *= g;
            out[total - 1 - i] *= g;
            weight[total - 1 - i] *= g;
        }
    }
    // The offset is taken out in proportion to the envelope, so that silence stays silent and
    // a loop's seam is untouched.
    double sum = 0.0, weights = 0.0;
    for (int i = 0; i < total; ++i) {
        sum += out[i];
        weights += weight[i];
    }
    if (weights > 0.0) {
        const float offset = static_cast<float>(sum / weights);
        for (int i = 0; i < total; ++i) out[i] -= offset * weight[i];
    }
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    if (!(peak > 1e-6f)) {
        engine::Log::Error("{}: the recipe renders silence", clip.path);
        return {};
    }
    const float scale = clip.volume / peak;
    for (float& s : out) s *= scale;
    return out;
}

}  // namespace zorby::tools
