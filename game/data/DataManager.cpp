/*
 * Loading runs down a chain: InitData opens the table file through LoadDataByFile, the stream
 * overload of Stream2Config gathers the bytes, and the byte overload checks and parses them. An
 * unopened file or rejected header comes back as null, a broken body as an exception, and InitData
 * turns both into an empty csvData. The lookups read csvData, so they find records only after a
 * successful load.
 */
#include "game/data/DataManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace brisko {

std::unique_ptr<TableData> DataManager::Stream2Config(std::span<const uint8_t> bytes) {
    TableReader reader(bytes);
    auto tables = std::make_unique<TableData>();
    if (CheckTableHeader(reader, TableData::GetBuildID()) != TableHeaderState::Accepted) {
        engine::Log::Error("combine file crack!");
        return nullptr;
    }
    // If parsing throws, the unique_ptr frees the half-filled tables and the caller receives
    // nothing.
    tables->Deserialize(reader);
    // Missed lookups go to the developer log; a silent miss hides a broken reference in the data.
    tables->TableLogger.AddTarget(
        [](engine::LogLevel level, const std::string& line) { engine::Log::Write(level, line); });
    return tables;
}

std::unique_ptr<TableData> DataManager::Stream2Config(std::istream& stream) {
    // seekg fails on a stream whose fail flag is set, so the flags are cleared first. Reading
    // starts at the beginning wherever the caller left off, so the stream must be seekable.
    stream.clear();
    stream.seekg(0);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)),
                               std::istreambuf_iterator<char>());
    if (stream.bad()) throw TableFormatError("the table stream could not be read");
    return Stream2Config(bytes);
}

std::unique_ptr<TableData> DataManager::LoadDataByFile(const std::string& fileName) {
    std::filesystem::path path =
        std::filesystem::path(engine::Application::streamingAssetsPath()) / fileName;
    // Binary mode keeps Windows from translating line-end bytes inside the table.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        engine::Log::Error("DataManager LoadDataByFile cannot open {}", path.string());
        return nullptr;
    }
    return Stream2Config(file);  // the stream closes on the way out, also when parsing throws
}

void DataManager::InitData() {
    try {
        csvData = LoadDataByFile("TableData.bin");
    } catch (const std::exception& e) {
        // An exception skips the assignment above, so without this a previously loaded set would
        // stay in use.
        csvData.reset();
        engine::Log::Error("DataManager InitData: {}", e.what());
    }
}

template <class R, class K>
static const R* LookupIn(const std::unique_ptr<TableData>& tables, K id,
                         const R* (TableData::*lookup)(K, const R*) const, const char* operation) {
    // A missing id is reported by the tables' own logger; the message below covers only the case
    // of no tables at all.
    if (tables) return (tables.get()->*lookup)(id, nullptr);
    engine::Log::Error("{} failed, ID: {}", operation, id);
    return nullptr;
}

// Each table entry becomes one member function, so a table added to the list also needs its
// declaration in the class.
#define BRISKO_DATA_LOOKUP(Type, Name, Key)                                                       \
    const Type* DataManager::Get##Name##ByID(Key id) const {                                      \
        return LookupIn<Type, Key>(csvData, id, &TableData::Get##Name##ByID, "Get" #Name "ByID"); \
    }
BRISKO_FOR_EACH_TABLE(BRISKO_DATA_LOOKUP)
#undef BRISKO_DATA_LOOKUP

}  // namespace brisko
