/*
 * PlayerPrefsStore does the work for one file, and PlayerPrefs is a static front to the current
 * engine's store. Values change in memory first and reach disk through Save or FlushIfDirty.
 */
#pragma once
// Small key-value preferences (ints, floats, strings) kept in one JSON file.
#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace engine {

class PlayerPrefsStore {
public:
    // Loads at once; a file that cannot be read or parsed leaves the store empty rather than
    // throwing.
    explicit PlayerPrefsStore(std::filesystem::path file);
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;
    void SetInt(const std::string& key, int v);
    void SetFloat(const std::string& key, float v);
    void SetString(const std::string& key, const std::string& v);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Writes the file now (atomically); changes are also written at the end of the frame.
    bool Save();
    // Does nothing without unsaved changes, so calling it often costs no disk writes.
    void FlushIfDirty();
    const std::filesystem::path& file() const { return mFile; }

private:
    using Value = std::variant<int, float, std::string>;
    void Load();
    std::filesystem::path mFile;
    // One key holds one value of one type, and the sorted map gives the same key order in each
    // save.
    std::map<std::string, Value> mValues;
    bool mDirty = false;
};

struct PlayerPrefs {
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void SetString(const std::string& key, const std::string& v);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
};

}  // namespace engine
