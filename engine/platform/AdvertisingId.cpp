/*
 * Queues requests for the advertising id and answers them from the engine's Input phase. A request
 * is stamped with the current frame and put in the service fetched from the current engine; a
 * later Input phase takes out the older ones, loads the id from the preferences or makes and saves
 * a new one, and runs the callbacks. The tracking flag lives in that same service and is read when
 * answering, so a change also reaches requests already waiting.
 */
#include "engine/platform/AdvertisingId.h"

#include <cctype>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"

namespace engine {
namespace {

// 8-4-4-4-12 lower-case hex digits.
bool LooksLikeId(const std::string& id) {
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        unsigned char c = id[i];
        // Upper-case hex fails here, so a stored id written that way counts as malformed and
        // InstallId replaces it.
        if (dash ? c != '-' : !(std::isdigit(c) || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A random (version 4) UUID. It comes from the system's entropy, not the engine's seeded
// random source: an install id must differ between installs, and drawing it must not shift
// the game's reproducible random sequence.
std::string NewId() {
    std::random_device rd;
    unsigned char b[16];
    for (int i = 0; i < 16; i += 4) {
        uint32_t r = rd();
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        // Two digits a byte put the dashes at text positions 8, 13, 18 and 23, the ones
        // LooksLikeId checks.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 0xF];
    }
    return out;
}

}  // namespace

// Holds the requests of one engine and answers them at the start of a later frame.
class AdvertisingIdService : public EngineService {
public:
    explicit AdvertisingIdService(Engine& engine) : mEngine(engine) {
        engine.SubscribePhase(FramePhase::Input, 1100, this);
    }

    void Add(AdvertisingId::Callback callback) {
        mPending.push_back({mEngine.time().frameCount, std::move(callback)});
    }

    void OnPhase(FramePhase) override {
        if (mPending.empty()) return;
        int frame = mEngine.time().frameCount;
        // Due requests leave mPending before any callback runs, so a callback may ask again
        // without disturbing the loop.
        std::vector<Pending> due;
        for (auto it = mPending.begin(); it != mPending.end();) {
            // Strictly older: a request made in frame 41 is answered in frame 42 at the earliest.
            if (it->frame < frame) {
                due.push_back(std::move(*it));
                it = mPending.erase(it);
            } else {
                ++it;
            }
        }
        if (due.empty()) return;
        std::string id = InstallId();
        for (auto& p : due) {
            try {
                p.callback(id, trackingEnabled, "");
            } catch (const std::exception& e) {
                Log::Error("advertising id callback threw: {}", e.what());
            }
        }
    }

    bool trackingEnabled = false;

private:
    struct Pending {
        int frame;
        AdvertisingId::Callback callback;
    };

    std::string InstallId() {
        PlayerPrefsStore& prefs = mEngine.prefs();
        std::string id = prefs.GetString(AdvertisingId::kPrefsKey);
        if (LooksLikeId(id)) return id;
        // A first run has no key and gets its id silently; the warning is for a stored value that
        // fails the check.
        if (prefs.HasKey(AdvertisingId::kPrefsKey))
            Log::Warning("the stored advertising id is malformed; a new one replaces it");
        id = NewId();
        prefs.SetString(AdvertisingId::kPrefsKey, id);
        prefs.Save();
        return id;
    }

    Engine& mEngine;
    std::vector<Pending> mPending;
};

bool AdvertisingId::RequestAsync(Callback callback) {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        Log::Error("advertising id requested with no engine running");
        return false;
    }
    if (!callback) {
        Log::Error("advertising id requested without a callback");
        return false;
    }
    engine->GetService<AdvertisingIdService>().Add(std::move(callback));
    return true;
}

void AdvertisingId::SetTrackingEnabled(bool enabled) {
    // With no engine running this does nothing, and the setting is not kept for an engine that
    // starts later.
    if (Engine* engine = Engine::TryCurrent()) engine->GetService<AdvertisingIdService>().trackingEnabled = enabled;
}

}  // namespace engine
