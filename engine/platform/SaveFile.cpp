#include "engine/platform/SaveFile.h"

#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

// Deeper than any record the game stores; a corrupt file claiming more would otherwise run
// the decoder's recursion off the end of the stack.
constexpr size_t kMaxNesting = 100;

using json = nlohmann::json;

// Builds the value tree from the CBOR decoder's events, refusing to nest past a limit.
class BoundedTreeBuilder {
public:
    explicit BoundedTreeBuilder(json& root) : mRoot(root) {}
    const std::string& error() const { return mError; }

    bool null() { return Add(nullptr) != nullptr; }
    bool boolean(bool v) { return Add(v) != nullptr; }
    bool number_integer(json::number_integer_t v) { return Add(v) != nullptr; }
    bool number_unsigned(json::number_unsigned_t v) { return Add(v) != nullptr; }
    bool number_float(json::number_float_t v, const json::string_t&) { return Add(v) != nullptr; }
    bool string(json::string_t& v) { return Add(std::move(v)) != nullptr; }
    bool binary(json::binary_t& v) { return Add(json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool key(json::string_t& k) {
        mKey = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_array() { return Close(); }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        mError = e.what();
        return false;
    }

private:
    // Where the value goes: the root, the open list, or the open map under the last key.
    json* Add(json v) {
        if (mOpen.empty()) {
            mRoot = std::move(v);
            return &mRoot;
        }
        json& parent = *mOpen.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        json& slot = parent[mKey];
        slot = std::move(v);
        return &slot;
    }
    bool Open(json container) {
        if (mOpen.size() >= kMaxNesting) {
            mError = "values nested deeper than " + std::to_string(kMaxNesting) + " levels";
            return false;
        }
        mOpen.push_back(Add(std::move(container)));
        return true;
    }
    bool Close() {
        mOpen.pop_back();
        return true;
    }

    json& mRoot;
    std::vector<json*> mOpen;  // only the innermost open container grows, so these stay valid
    std::string mKey;
    std::string mError;
};

// The entries of a save file, or an explanation in `error`.
bool DecodeEntries(const std::string& bytes, json& out, std::string& error) {
    json tree;
    BoundedTreeBuilder builder(tree);
    bool ok = false;
    try {
        ok = json::sax_parse(bytes, &builder, json::input_format_t::cbor, /*strict=*/true);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    if (!ok) {
        error = builder.error().empty() ? "not valid CBOR" : builder.error();
        return false;
    }
    if (!tree.is_object()) {
        error = std::string("the top level is ") + tree.type_name() + ", not a map of entries";
        return false;
    }
    out = std::move(tree);
    return true;
}

}  // namespace

const char* ToString(SaveLoadStatus status) {
    switch (status) {
        case SaveLoadStatus::Ok: return "ok";
        case SaveLoadStatus::Missing: return "missing";
        case SaveLoadStatus::Corrupt: return "corrupt";
        case SaveLoadStatus::Inaccessible: return "inaccessible";
    }
    return "?";
}

SaveFile::SaveFile(std::filesystem::path file) : mFile(std::move(file)) {}

SaveLoadStatus SaveFile::Load() {
    Clear();
    mKeptAside.clear();
    mLastError.clear();
    mMustNotReplace.clear();
    mKeepCopyFirst = false;

    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::status(mFile, ec);
    if (st.type() == std::filesystem::file_type::not_found) return mStatus = SaveLoadStatus::Missing;

    // A file that could not be read may be whole: it is not ours to move or replace.
    std::string bytes;
    std::string why;
    if (ec) why = "cannot look at it: " + ec.message();
    else ReadWholeFile(mFile, bytes, &why);
    if (!why.empty()) {
        mLastError = why;
        mMustNotReplace = "it could not be read (" + why + ")";
        Log::Error("save file {} could not be read ({}); starting with no entries, and it will not be overwritten",
                   mFile.string(), why);
        return mStatus = SaveLoadStatus::Inaccessible;
    }
    if (DecodeEntries(bytes, mEntries, why)) return mStatus = SaveLoadStatus::Ok;

    // Whatever it holds may still be rescued by hand: move it out of the way, never over it.
    mLastError = why;
    mKeptAside = KeepAside(mFile);
    if (mKeptAside.empty()) {
        mMustNotReplace = "the corrupt file could not be moved aside";
        Log::Error("save file {} is corrupt ({}) and could not be moved aside; it will not be overwritten",
                   mFile.string(), why);
    } else {
        Log::Error("save file {} is corrupt ({}); kept aside as {}, starting with no entries", mFile.string(), why,
                   mKeptAside.string());
    }
    return mStatus = SaveLoadStatus::Corrupt;
}

void SaveFile::NoteFallback(const std::string& key, const std::string& why) {
    // Only a file on disk holds anything the fallback could have cost.
    bool onDisk = mStatus == SaveLoadStatus::Ok;
    if (onDisk) mKeepCopyFirst = true;
    Log::Warning("save entry '{}' in {} read with fallbacks: {}{}", key, mFile.string(), why,
                 onDisk ? "; the file is kept as it is before it is next written" : "");
}

const nlohmann::json* SaveFile::Find(const std::string& key) const {
    auto it = mEntries.find(key);
    return it == mEntries.end() ? nullptr : &*it;
}

nlohmann::json SaveFile::Get(const std::string& key, const nlohmann::json& fallback) const {
    const json* v = Find(key);
    return v ? *v : fallback;
}

std::vector<std::string> SaveFile::Keys() const {
    std::vector<std::string> keys;
    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) keys.push_back(it.key());
    return keys;
}

bool SaveFile::Sync() {
    if (!mMustNotReplace.empty()) {
        mLastError = mMustNotReplace;
        Log::Error("save file {} not written: {}", mFile.string(), mLastError);
        return false;
    }
    std::error_code ec;
    if (mKeepCopyFirst && !std::filesystem::exists(mFile, ec) && !ec) mKeepCopyFirst = false;  // nothing left to lose
    if (mKeepCopyFirst) {
        std::filesystem::path copy = KeepCopy(mFile);
        if (copy.empty()) {
            // Retried by the next Sync; until then the file keeps what the player had.
            mLastError = "no copy of the file as it was could be kept";
            Log::Error("save file {} not written: {}", mFile.string(), mLastError);
            return false;
        }
        mKeepCopyFirst = false;
        mKeptAside = copy;
        Log::Warning("save file {} as it was before its fallbacks is kept as {}", mFile.string(), copy.string());
    }
    std::vector<uint8_t> bytes = json::to_cbor(mEntries);
    std::string error;
    if (!WriteFileAtomically(mFile, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                             &error)) {
        mLastError = error;
        Log::Error("save file {} not written: {}", mFile.string(), error);
        return false;
    }
    mLastError.clear();
    return true;
}

}  // namespace engine
