#pragma once
// The key-value save file: named entries held in memory, each a value tree (a record stored
// as a map of its field names), written whole to one CBOR file by Sync. The top level of the
// file is a map from entry key to value, so any CBOR tool can read it.
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "nlohmann/json.hpp"

// Optional record fields: absent (null in the file) or a value.
namespace nlohmann {
template <class T>
struct adl_serializer<std::optional<T>> {
    static void to_json(json& j, const std::optional<T>& v) {
        if (v) j = *v;
        else j = nullptr;
    }
    static void from_json(const json& j, std::optional<T>& v) {
        if (j.is_null()) v.reset();
        else v = j.get<T>();
    }
};
}  // namespace nlohmann

namespace engine {

// What Load found on disk.
enum class SaveLoadStatus {
    Ok,          // entries read from the file
    Missing,     // no file yet (first run): no entries
    Unreadable,  // the file did not decode: kept aside, never overwritten; no entries
};
const char* ToString(SaveLoadStatus status);

class SaveFile {
public:
    explicit SaveFile(std::filesystem::path file);
    const std::filesystem::path& file() const { return mFile; }

    // Replaces the entries in memory with the file's. Sync writes the entries in memory
    // only, so load before syncing to keep what the file held.
    SaveLoadStatus Load();
    SaveLoadStatus status() const { return mStatus; }
    // Where an unreadable file was moved (empty when none was).
    const std::filesystem::path& keptAside() const { return mKeptAside; }
    // Why the last Load or Sync failed (empty after a success).
    const std::string& lastError() const { return mLastError; }

    bool Has(const std::string& key) const { return mEntries.contains(key); }
    // The stored value, or null when there is no such entry.
    const nlohmann::json* Find(const std::string& key) const;
    // A copy of the stored value, or `fallback`.
    nlohmann::json Get(const std::string& key, const nlohmann::json& fallback = nullptr) const;
    void Set(const std::string& key, nlohmann::json value) { mEntries[key] = std::move(value); }
    // False when there was no such entry.
    bool Delete(const std::string& key) { return mEntries.erase(key) != 0; }
    // Entry keys in sorted order.
    std::vector<std::string> Keys() const;
    void Clear() { mEntries = nlohmann::json::object(); }

    // A record read over `fallback`: fields the entry lacks keep the fallback's values. An
    // absent entry gives `fallback`; one that cannot be read gives it too, with `error` set.
    template <class T>
    T Read(const std::string& key, T fallback, std::string* error = nullptr) const;
    template <class T>
    void Write(const std::string& key, const T& record) { Set(key, nlohmann::json(record)); }

    // Writes every entry to the file at once (temporary file, flush, rename, flush the
    // folder). On failure the file is as it was, the entries stay in memory, the reason is
    // logged and kept in lastError(), and a later Sync may try again.
    bool Sync();

private:
    std::filesystem::path mFile;
    nlohmann::json mEntries = nlohmann::json::object();
    SaveLoadStatus mStatus = SaveLoadStatus::Missing;
    std::filesystem::path mKeptAside;
    std::string mLastError;
    bool mMustNotReplace = false;  // an unreadable file that could not be moved aside
};

// Save records declare their fields once:
//   struct GoldCell {
//       int64_t armyID = 0;
//       int32_t count = 0;
//       static void DeclareSaveFields(SaveFields<GoldCell>& f) {
//           f.Field("armyID", &GoldCell::armyID).Field("count", &GoldCell::count);
//       }
//   };
// and then convert to and from nlohmann::json (nested in lists and maps too). Reading is
// tolerant so that saves survive the game's own updates: a field the entry lacks keeps the
// record's current value (its default), a field the record does not declare is ignored, and
// a field of the wrong kind keeps its value with a warning.
template <class T>
class SaveFields {
public:
    template <class M>
    SaveFields& Field(const char* name, M T::*member) {
        mFields.push_back({name, [member](const T& r, nlohmann::json& j) { j = r.*member; },
                           [member](const nlohmann::json& j, T& r) { j.get_to(r.*member); }});
        return *this;
    }
    void Write(const T& record, nlohmann::json& out) const {
        out = nlohmann::json::object();
        for (const auto& f : mFields) f.write(record, out[f.name]);
    }
    void Read(const nlohmann::json& in, T& record) const {
        if (!in.is_object())
            throw std::runtime_error(std::string("expected a map of fields, found ") + in.type_name());
        for (const auto& f : mFields) {
            auto it = in.find(f.name);
            if (it == in.end()) continue;
            try {
                f.read(*it, record);
            } catch (const nlohmann::json::exception& e) {
                Log::Warning("save field '{}' ({}) not read, keeping its default: {}", f.name, it->type_name(),
                             e.what());
            }
        }
    }

    // The table of T, built once.
    static const SaveFields& Of();

private:
    struct Entry {
        std::string name;
        std::function<void(const T&, nlohmann::json&)> write;
        std::function<void(const nlohmann::json&, T&)> read;
    };
    std::vector<Entry> mFields;
};

template <class T>
concept HasSaveFields = requires(SaveFields<T>& f) { T::DeclareSaveFields(f); };

template <class T>
const SaveFields<T>& SaveFields<T>::Of() {
    static const SaveFields table = [] {
        SaveFields t;
        T::DeclareSaveFields(t);
        return t;
    }();
    return table;
}

template <class T>
T SaveFile::Read(const std::string& key, T fallback, std::string* error) const {
    const nlohmann::json* stored = Find(key);
    if (!stored) return fallback;
    T out = fallback;
    try {
        stored->get_to(out);
    } catch (const std::exception& e) {
        Log::Error("save entry '{}' in {} could not be read, using the default: {}", key, mFile.string(), e.what());
        if (error) *error = e.what();
        return fallback;
    }
    return out;
}

}  // namespace engine

namespace nlohmann {
template <class T>
struct adl_serializer<T, std::enable_if_t<engine::HasSaveFields<T>>> {
    static void to_json(json& j, const T& record) { engine::SaveFields<T>::Of().Write(record, j); }
    static void from_json(const json& j, T& record) { engine::SaveFields<T>::Of().Read(j, record); }
};
}  // namespace nlohmann
