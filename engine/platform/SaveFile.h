#pragma once
// The key-value save file: named entries held in memory, each a value tree (a record stored
// as a map of its field names), written whole to one CBOR file by Sync. The top level of the
// file is a map from entry key to value, so any CBOR tool can read it.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/SaveFields.h"
#include "nlohmann/json.hpp"

namespace engine {

// What Load found on disk.
enum class SaveLoadStatus {
    Ok,            // entries read from the file
    Missing,       // no file yet (first run): no entries
    Corrupt,       // read whole but did not decode: kept aside, never overwritten; no entries
    Inaccessible,  // there but could not be read (permissions, a folder, I/O): left where it
                   // is and not replaced while this SaveFile lives; no entries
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
    // Where the file as it was is kept: a corrupt one moved aside by Load, or the copy Sync
    // made before replacing a file whose entries needed fallbacks. Empty when none was.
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

    // A record read over `fallback` (ReadSaveValue): each field, cell and element the entry
    // holds as stored, everything else as in `fallback`. An absent entry gives `fallback`.
    // When anything fell back, `error` says what and why, and the next Sync first keeps a
    // copy of the file as it is, so what the entry held can still be recovered.
    template <class T>
    T Read(const std::string& key, T fallback, std::string* error = nullptr);
    template <class T>
    void Write(const std::string& key, const T& record) { Set(key, nlohmann::json(record)); }

    // Writes every entry to the file at once (temporary file, flush, rename, flush the
    // folder). On failure the file on disk is the old one, or the new one when only the last
    // flush failed, never a torn one; the entries stay in memory, the reason is logged and
    // kept in lastError(), and a later Sync may try again.
    bool Sync();

private:
    void NoteFallback(const std::string& key, const std::string& why);

    std::filesystem::path mFile;
    nlohmann::json mEntries = nlohmann::json::object();
    SaveLoadStatus mStatus = SaveLoadStatus::Missing;
    std::filesystem::path mKeptAside;
    std::string mLastError;
    std::string mMustNotReplace;  // why the file on disk must stay as it is, when it must
    bool mKeepCopyFirst = false;  // an entry fell back: copy the file before replacing it
};

template <class T>
T SaveFile::Read(const std::string& key, T fallback, std::string* error) {
    const nlohmann::json* stored = Find(key);
    if (!stored) return fallback;
    SaveReadReport report;
    ReadSaveValue(*stored, fallback, report);
    if (!report.clean()) {
        std::string why = report.Text();
        NoteFallback(key, why);
        if (error) *error = std::move(why);
    }
    return fallback;
}

}  // namespace engine
