/*
 * Keeps the preferences in a map in memory, filled from the JSON file once at construction and
 * written back whole by Save. Setters and deletions touch only the map and track unsaved work in
 * mDirty; FlushIfDirty saves when that flag is up, and a successful save lowers it. The static
 * PlayerPrefs functions forward to the store of the current engine.
 */
#include "engine/platform/PlayerPrefs.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "nlohmann/json.hpp"

namespace engine {

PlayerPrefsStore::PlayerPrefsStore(std::filesystem::path file) : mFile(std::move(file)) { Load(); }

void PlayerPrefsStore::Load() {
    std::string text;
    if (!ReadWholeFile(mFile, text)) return;  // first run
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        // A section may be absent, but one that is present must be an object; the throw lands in
        // the catch below, so the whole file is rejected.
        for (const char* section : {"ints", "floats", "strings"})
            if (j.contains(section) && !j[section].is_object()) throw std::runtime_error("bad section");
        // Named copies: iterating items() of the temporary that value() returns reads freed memory.
        const nlohmann::json ints = j.value("ints", nlohmann::json::object());
        const nlohmann::json floats = j.value("floats", nlohmann::json::object());
        const nlohmann::json strings = j.value("strings", nlohmann::json::object());
        // Sections load in order into one map, so a key present in several ends with the last: "a"
        // as 1 in ints and "x" in strings becomes "x". A value of the wrong kind, such as text
        // under ints, throws.
        for (auto& [k, v] : ints.items()) mValues[k] = v.get<int>();
        for (auto& [k, v] : floats.items()) mValues[k] = v.get<float>();
        for (auto& [k, v] : strings.items()) mValues[k] = v.get<std::string>();
    } catch (const std::exception& e) {
        // Entries read before the throw go too, so the store never starts with half a file.
        mValues.clear();
        auto aside = KeepAside(mFile);
        Log::Error("preferences file {} is unreadable ({}); kept aside as {} and starting empty", mFile.string(),
                   e.what(), aside.string());
    }
}

int PlayerPrefsStore::GetInt(const std::string& key, int def) const {
    auto it = mValues.find(key);
    // The stored type must match exactly, with no conversion: after SetInt("a", 5), GetFloat("a",
    // 1.5f) returns 1.5.
    return it != mValues.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : def;
}
float PlayerPrefsStore::GetFloat(const std::string& key, float def) const {
    auto it = mValues.find(key);
    return it != mValues.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : def;
}
std::string PlayerPrefsStore::GetString(const std::string& key, const std::string& def) const {
    auto it = mValues.find(key);
    return it != mValues.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                   : def;
}
// Replaces a value of another type under the same key; the flag goes up even when the value is
// unchanged.
void PlayerPrefsStore::SetInt(const std::string& key, int v) { mValues[key] = v; mDirty = true; }
void PlayerPrefsStore::SetFloat(const std::string& key, float v) { mValues[key] = v; mDirty = true; }
void PlayerPrefsStore::SetString(const std::string& key, const std::string& v) { mValues[key] = v; mDirty = true; }
bool PlayerPrefsStore::HasKey(const std::string& key) const { return mValues.count(key) != 0; }
// Or-ing keeps the flag from an earlier unsaved change when this key is not there to erase.
void PlayerPrefsStore::DeleteKey(const std::string& key) { mDirty |= mValues.erase(key) != 0; }
void PlayerPrefsStore::DeleteAll() {
    mDirty |= !mValues.empty();
    mValues.clear();
}

bool PlayerPrefsStore::Save() {
    nlohmann::json j = {{"ints", nlohmann::json::object()}, {"floats", nlohmann::json::object()},
                        {"strings", nlohmann::json::object()}};
    for (auto& [k, v] : mValues) {
        if (auto* i = std::get_if<int>(&v)) j["ints"][k] = *i;
        else if (auto* f = std::get_if<float>(&v)) j["floats"][k] = *f;
        else j["strings"][k] = std::get<std::string>(v);
    }
    std::string error;
    if (!WriteFileAtomically(mFile, j.dump(2), &error)) {
        Log::Error("preferences not saved: {}", error);
        return false;
    }
    // Reached only after the write succeeded; a failed save leaves the flag as it was, so the next
    // FlushIfDirty tries pending changes again.
    mDirty = false;
    return true;
}

void PlayerPrefsStore::FlushIfDirty() {
    if (mDirty) Save();
}

static PlayerPrefsStore& P() { return Engine::Current().prefs(); }
int PlayerPrefs::GetInt(const std::string& key, int def) { return P().GetInt(key, def); }
float PlayerPrefs::GetFloat(const std::string& key, float def) { return P().GetFloat(key, def); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) { return P().GetString(key, def); }
void PlayerPrefs::SetInt(const std::string& key, int v) { P().SetInt(key, v); }
void PlayerPrefs::SetFloat(const std::string& key, float v) { P().SetFloat(key, v); }
void PlayerPrefs::SetString(const std::string& key, const std::string& v) { P().SetString(key, v); }
bool PlayerPrefs::HasKey(const std::string& key) { return P().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { P().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { P().DeleteAll(); }
void PlayerPrefs::Save() { P().Save(); }

}  // namespace engine
