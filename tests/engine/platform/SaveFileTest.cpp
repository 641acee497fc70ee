/*
 * Checks that records stored through SaveFile come back intact and that damage costs no more than
 * it must. A record type names its fields in DeclareSaveFields; Write or Set puts an entry into
 * the store in memory, Sync writes the entries to one CBOR file, and a second SaveFile must Load
 * that file before Read or Get can return them. A damaged value falls back alone with a warning, a
 * file that cannot be parsed is moved aside, and a failed Sync leaves the entries in memory. Sync
 * also depends on earlier reads: once one has fallen back, the old file is copied before it is
 * replaced.
 */
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/SaveFile.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

using namespace engine;
using ::testing::ElementsAre;
using json = nlohmann::json;

namespace {

struct Cell {
    int64_t armyID = 0;
    int32_t count = 0;
    bool isLock = true;  // a field the older CellV1 lacks
    bool operator==(const Cell&) const = default;
    static void DeclareSaveFields(SaveFields<Cell>& f) {
        // Each text is the key under which the value is stored. Changing one would leave that
        // field unread in existing saves, and it would take its default.
        f.Field("armyID", &Cell::armyID).Field("count", &Cell::count).Field("isLock", &Cell::isLock);
    }
};

// Covers the kinds of field a record can hold here: integers of both widths, a nested record,
// lists of records and of lists, a fixed array and a map with integer keys.
struct Progress {
    int64_t gold = 0;
    int32_t curLevelID = 0;
    std::vector<Cell> armyCells;
    Cell reserve;
    // The first slot does not start at zero, so a default taken from the record can be told from a
    // plain zero fill.
    std::array<int64_t, 3> unlockCards{1, 0, 0};
    std::map<int64_t, int32_t> shopItems;
    std::vector<std::vector<int>> waves;
    bool operator==(const Progress&) const = default;
    static void DeclareSaveFields(SaveFields<Progress>& f) {
        f.Field("gold", &Progress::gold)
            .Field("curLevelID", &Progress::curLevelID)
            .Field("armyCells", &Progress::armyCells)
            .Field("reserve", &Progress::reserve)
            .Field("unlockCards", &Progress::unlockCards)
            .Field("shopItems", &Progress::shopItems)
            .Field("waves", &Progress::waves);
    }
};

std::string ReadBytes(const std::filesystem::path& p) {
    std::string s;
    ReadWholeFile(p, s);
    return s;
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    // Binary mode keeps the bytes as given. The file's old content is replaced, and the unnamed
    // stream closes with this statement, so the next line can already read the result.
    std::ofstream(p, std::ios::binary) << bytes;
}

class SaveFileTest : public ::testing::Test {
protected:
    std::filesystem::path Path() const { return dir.path() / "zorbyData.bin"; }
    engine::testing::TempDir dir;
    // Captures the log directly, since SaveFile is used here without a running engine.
    LogCapture log;
};

// A record with something in every kind of field.
const Progress& SoundProgress() {
    static const Progress p = [] {
        Progress p;
        // More than 32 bits can hold, so a narrowed `gold` would not compare equal.
        p.gold = 9'000'000'000;
        p.curLevelID = 12;
        // The middle cell equals a default Cell. It must still be stored and come back as an
        // element, or the cells after it would move up.
        p.armyCells = {{101, 3, false}, {0, 0, true}, {205, 1, false}};
        p.reserve = {7, 2, false};
        p.unlockCards = {1, 4, 9};
        p.shopItems = {{101, 2}, {-3, 1}};
        // The empty inner list has to keep its place between the other two.
        p.waves = {{1, 2}, {}, {3}};
        return p;
    }();
    return p;
}

TEST_F(SaveFileTest, NestedRecordsSurviveASyncAndAReload) {
    const Progress& p = SoundProgress();

    SaveFile save(Path());
    // A first start has no file yet. That is a status of its own, and the store can be filled and
    // synced all the same.
    EXPECT_EQ(save.Load(), SaveLoadStatus::Missing);
    save.Write("PlayerConfig", p);
    save.Set("GlobalConfig", {{"isSoundOn", false}, {"refreshTime", 1700000000}});
    save.Set("Scratch", 1);
    EXPECT_TRUE(save.Delete("Scratch"));
    EXPECT_FALSE(save.Delete("Scratch"));
    ASSERT_TRUE(save.Sync()) << save.lastError();

    SaveFile again(Path());
    ASSERT_EQ(again.Load(), SaveLoadStatus::Ok);
    // Keys come back in name order, although PlayerConfig was written first.
    EXPECT_THAT(again.Keys(), ElementsAre("GlobalConfig", "PlayerConfig"));
    // The fallback differs from `p` in every field, so any field that quietly fell back would
    // break the equality.
    EXPECT_EQ(again.Read("PlayerConfig", Progress{}), p);
    EXPECT_EQ(again.Get("GlobalConfig")["isSoundOn"], false);
    EXPECT_FALSE(again.Has("Scratch"));
    EXPECT_EQ(again.Get("Scratch", 5), 5);
    Progress fallback;
    fallback.gold = 3;
    EXPECT_EQ(again.Read("Absent", fallback).gold, 3);

    // Any CBOR reader sees a map of entries, each record a map of its field names.
    json raw = json::from_cbor(ReadBytes(Path()));
    // This cell holds only default values, so the check also shows that defaults are written out,
    // not left off.
    EXPECT_EQ(raw["PlayerConfig"]["armyCells"][1]["isLock"], true);
    EXPECT_EQ(raw["PlayerConfig"]["reserve"]["armyID"], 7);
    EXPECT_EQ(raw["PlayerConfig"]["gold"], 9'000'000'000);
}

// The same record as the game shipped it earlier (V1) and later (V2, with Cell).
struct CellV1 {
    int64_t armyID = 0;
    int32_t count = 0;
    static void DeclareSaveFields(SaveFields<CellV1>& f) {
        f.Field("armyID", &CellV1::armyID).Field("count", &CellV1::count);
    }
};
struct RecordV1 {
    int64_t gold = 0;
    std::vector<CellV1> armyCells;
    static void DeclareSaveFields(SaveFields<RecordV1>& f) {
        f.Field("gold", &RecordV1::gold).Field("armyCells", &RecordV1::armyCells);
    }
};
struct RecordV2 {
    int64_t gold = 0;
    int32_t gems = 0;
    std::vector<Cell> armyCells;
    static void DeclareSaveFields(SaveFields<RecordV2>& f) {
        f.Field("gold", &RecordV2::gold).Field("gems", &RecordV2::gems).Field("armyCells", &RecordV2::armyCells);
    }
};

TEST_F(SaveFileTest, RecordsReadTolerantlyAcrossVersions) {
    {
        SaveFile save(Path());
        save.Write("Old", RecordV1{250, {{101, 3}, {102, 1}}});
        save.Write("New", RecordV2{80, 4, {{301, 2, false}}});
        // Set takes raw JSON, so it can store shapes that writing a typed record could not
        // produce.
        save.Set("WrongKind", {{"gold", "lots"}, {"gems", 9}});
        save.Set("NotARecord", 42);
        ASSERT_TRUE(save.Sync());
    }
    SaveFile save(Path());
    ASSERT_EQ(save.Load(), SaveLoadStatus::Ok);

    // An older save: what it lacks takes the caller's default, nested cells the type's.
    RecordV2 upgraded = save.Read("Old", RecordV2{0, 7, {}});
    EXPECT_EQ(upgraded.gold, 250);
    // The 7 comes from the record the caller passed in, not from the zero that RecordV2 itself
    // starts with.
    EXPECT_EQ(upgraded.gems, 7);
    ASSERT_EQ(upgraded.armyCells.size(), 2u);
    EXPECT_EQ(upgraded.armyCells[1].armyID, 102);
    // The caller's default has no cells to borrow from, so the missing field takes the value Cell
    // gives it.
    EXPECT_TRUE(upgraded.armyCells[1].isLock);

    // A newer save read by the older game: unknown fields are ignored.
    RecordV1 downgraded = save.Read("New", RecordV1{});
    EXPECT_EQ(downgraded.gold, 80);
    ASSERT_EQ(downgraded.armyCells.size(), 1u);
    EXPECT_EQ(downgraded.armyCells[0].count, 2);

    // A field of the wrong kind keeps its default, the rest still reads.
    std::string why;
    RecordV2 mixed = save.Read("WrongKind", RecordV2{5, 0, {}}, &why);
    // The fallback works field by field: `gold` keeps the caller's 5 while `gems` still reads 9
    // from the same entry.
    EXPECT_EQ(mixed.gold, 5);
    EXPECT_EQ(mixed.gems, 9);
    EXPECT_EQ(why, "gold: expected an integer, found a text");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "save entry 'WrongKind'"));

    // An entry that is no record at all gives the whole default and says why.
    std::string error;
    RecordV2 fallback = save.Read("NotARecord", RecordV2{1, 2, {}}, &error);
    EXPECT_EQ(fallback.gold, 1);
    EXPECT_EQ(error, "expected a map of fields, found an integer");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "save entry 'NotARecord'"));
}

// One damaged value in an otherwise sound entry: the value falls back alone, everything else
// reads as stored, and the cause names the place.
struct DamageCase {
    // Also becomes the test's name, so it must be unique and hold only characters that GoogleTest
    // accepts in names.
    const char* label;
    const char* field;
    json stored;    // what the file holds for `field`
    json readAs;    // what `field` of the record reads as
    // The beginning of the expected report: the path to the damaged place, then what was found
    // there.
    const char* cause;
};
// GoogleTest finds this overload by the argument's type and prints the label where it would
// otherwise dump the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.label; }

const json kCell101 = {{"armyID", 101}, {"count", 3}, {"isLock", false}};
const json kCell205 = {{"armyID", 205}, {"count", 1}, {"isLock", false}};

class DamagedEntry : public SaveFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedEntry, FallsBackOnlyWhereDamaged) {
    const DamageCase& c = GetParam();
    // Turns the record into JSON through its declared fields, so that a single field can be
    // swapped for a damaged one.
    json stored = SoundProgress();
    stored[c.field] = c.stored;
    {
        SaveFile save(Path());
        save.Set("PlayerConfig", stored);
        ASSERT_TRUE(save.Sync());
    }
    SaveFile save(Path());
    ASSERT_EQ(save.Load(), SaveLoadStatus::Ok);  // the file itself is sound
    std::string why;
    // Read gives a Progress, which is turned back into JSON so that it can be compared with the
    // values in the table.
    json read = save.Read("PlayerConfig", Progress{}, &why);

    // Starts from the sound record and changes only the damaged field, so the comparison also
    // proves that all other fields read as stored.
    json expected = SoundProgress();
    expected[c.field] = c.readAs;
    EXPECT_EQ(read, expected);
    // Only the beginning is compared, as an entry can hold more than one damaged value. MapPair
    // has two and is reported by the first.
    EXPECT_THAT(why, ::testing::StartsWith(c.cause));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "read with fallbacks: " + std::string(c.cause)));
}

// What falls back is the smallest part that cannot be read. 5000000000 cut to 32 bits would be
// 705032704, but the field reads as its default 0. A list element that is no record is dropped, so
// three cells become two, while a cell with one bad field stays and only its count becomes 0. In
// MapPair the pairs [7] and [-3, "y"] go, and keys 5 and 101 remain in key order. ShortSlots keeps
// 1 and 4 and takes the third slot from the default.
INSTANTIATE_TEST_SUITE_P(
    SaveFile, DamagedEntry,
    ::testing::Values(
        DamageCase{"IntegerTooWide", "curLevelID", 5'000'000'000, 0, "curLevelID: 5000000000 does not fit a 32-bit field"},
        DamageCase{"NegativeTooWide", "curLevelID", -5'000'000'000, 0,
                   "curLevelID: -5000000000 does not fit a 32-bit field"},
        DamageCase{"TextForNumber", "gold", "lots", 0, "gold: expected an integer, found a text"},
        DamageCase{"FractionForInteger", "gold", 2.5, 0, "gold: expected an integer, found a fractional number"},
        DamageCase{"ListElementIsNoRecord", "armyCells", json::array({kCell101, 17, kCell205}),
                   json::array({kCell101, kCell205}), "armyCells[1]: expected a map of fields, found an integer"},
        DamageCase{"FieldInsideAnElement", "armyCells",
                   json::array({{{"armyID", 101}, {"count", "x"}, {"isLock", false}}, kCell205}),
                   json::array({{{"armyID", 101}, {"count", 0}, {"isLock", false}}, kCell205}),
                   "armyCells[0].count: expected an integer, found a text"},
        DamageCase{"NestedListElement", "waves", json::array({json::array({1, "x"}), json::array(), json::array({3})}),
                   json::array({json::array({1}), json::array(), json::array({3})}),
                   "waves[0][1]: expected an integer, found a text"},
        DamageCase{"MapPair", "shopItems", json::array({{101, 2}, {7}, {-3, "y"}, {5, 1}}),
                   json::array({{5, 1}, {101, 2}}), "shopItems[1]: expected a [key, value] pair, found a list"},
        DamageCase{"ShortSlots", "unlockCards", json::array({1, 4}), json::array({1, 4, 0}),
                   "unlockCards: holds 2 elements where 3 belong"},
        DamageCase{"NestedRecordIsNoMap", "reserve", "x", {{"armyID", 0}, {"count", 0}, {"isLock", true}},
                   "reserve: expected a map of fields, found a text"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SaveFileTest, AFileWhoseEntryFellBackIsCopiedOnceBeforeItIsReplaced) {
    {
        SaveFile save(Path());
        save.Write("Sound", RecordV1{250, {}});
        save.Set("Damaged", {{"gold", "lots"}});
        ASSERT_TRUE(save.Sync());
    }
    // Taken before the second store touches the file, to compare with the kept copy later.
    const std::string original = ReadBytes(Path());
    // Searching backwards from position 0 can match only at the start of a name, so each kept copy
    // adds one and other files add nothing.
    auto copies = [&] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator(dir.path()))
            n += e.path().filename().string().rfind("zorbyData.bin.bad-", 0) == 0;
        return n;
    };

    SaveFile save(Path());
    ASSERT_EQ(save.Load(), SaveLoadStatus::Ok);
    // The damaged entry is in this file too, but nothing has read it yet. It is Read that notices
    // a fallback, not Load.
    EXPECT_EQ(save.Read("Sound", RecordV1{}).gold, 250);
    ASSERT_TRUE(save.Sync());
    EXPECT_EQ(copies(), 0) << "a clean read needs no copy";

    EXPECT_EQ(save.Read("Damaged", RecordV1{7, {}}).gold, 7);
    // Replaces the damaged value in the store, so after the next Sync only the copy still holds
    // what the file said.
    save.Write("Damaged", RecordV1{7, {}});
    ASSERT_TRUE(save.Sync()) << save.lastError();
    EXPECT_EQ(save.keptAside(), dir.path() / "zorbyData.bin.bad-1");
    EXPECT_EQ(ReadBytes(save.keptAside()), original);
    EXPECT_NE(ReadBytes(Path()), original);

    ASSERT_TRUE(save.Sync());
    EXPECT_EQ(copies(), 1) << "the file as it was is kept once";
}

TEST_F(SaveFileTest, ALinkAtTheTemporaryNameIsNotFollowed) {
    const auto elsewhere = dir.path() / "elsewhere.txt";
    WriteBytes(elsewhere, "not the game's");
    // Sync writes to this temporary name first. Following the link would put the save's bytes into
    // elsewhere.txt.
    std::filesystem::create_symlink(elsewhere, AtomicTempPath(Path()));
    SaveFile save(Path());
    save.Set("PlayerConfig", {{"gold", 10}});
    EXPECT_FALSE(save.Sync());
    EXPECT_THAT(save.lastError(), ::testing::HasSubstr("cannot create"));
    EXPECT_EQ(ReadBytes(elsewhere), "not the game's");
    // Failing to create the temporary file ends the save, with no attempt to write the target
    // directly.
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

struct GarbageCase {
    const char* label;
    std::string bytes;
};
void PrintTo(const GarbageCase& c, std::ostream* os) { *os << c.label; }

std::vector<GarbageCase> GarbageCases() {
    std::string valid;
    auto cbor = json::to_cbor(json{{"PlayerConfig", {{"gold", 5}, {"name", "abcdefgh"}}}});
    valid.assign(cbor.begin(), cbor.end());
    std::string deep(200000, '\x81');  // a list in a list in a list ...
    // This null fills the innermost list, so the bytes are well-formed CBOR, 200,000 levels deep.
    // A reader that recursed once for each level could run out of stack.
    deep += '\xf6';
    // Not all of these are broken CBOR. TrailingBytes is a complete map with two bytes after it,
    // and NotAMap is a sound list of 1, 2 and 3: a save must be exactly one map and nothing more.
    // The length 4 is passed so that the string takes exactly those bytes.
    return {
        {"Empty", ""},
        {"Text", "this is not a save file"},
        {"Truncated", valid.substr(0, valid.size() - 4)},
        {"TrailingBytes", valid + "\x01\x02"},
        {"NotAMap", std::string("\x83\x01\x02\x03", 4)},
        {"DeeplyNested", deep},
    };
}

class GarbageSaveFile : public SaveFileTest, public ::testing::WithParamInterface<GarbageCase> {};

TEST_P(GarbageSaveFile, IsKeptAsideReportedAndNeverOverwritten) {
    const std::string& garbage = GetParam().bytes;
    WriteBytes(Path(), garbage);

    SaveFile save(Path());
    EXPECT_EQ(save.Load(), SaveLoadStatus::Corrupt);
    EXPECT_EQ(save.status(), SaveLoadStatus::Corrupt);
    EXPECT_FALSE(save.lastError().empty());
    EXPECT_TRUE(save.Keys().empty());
    // Fatal when it fails, because the checks that follow read the file at this path.
    ASSERT_FALSE(save.keptAside().empty());
    EXPECT_EQ(ReadBytes(save.keptAside()), garbage);
    // The corrupt file was moved, not copied, which frees the name for the fresh file written
    // below. A file with one damaged entry is copied instead and stays in place until it is
    // replaced.
    EXPECT_FALSE(std::filesystem::exists(Path()));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "is corrupt"));

    // The store carries on with a fresh file; the kept copy stays as it was.
    save.Set("GlobalConfig", {{"isMusicOn", true}});
    ASSERT_TRUE(save.Sync());
    SaveFile fresh(Path());
    EXPECT_EQ(fresh.Load(), SaveLoadStatus::Ok);
    EXPECT_EQ(fresh.Get("GlobalConfig")["isMusicOn"], true);
    EXPECT_EQ(ReadBytes(save.keptAside()), garbage);
}

INSTANTIATE_TEST_SUITE_P(SaveFile, GarbageSaveFile, ::testing::ValuesIn(GarbageCases()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SaveFileTest, SecondCorruptFileIsKeptBesideTheFirst) {
    WriteBytes(Path(), "first");
    SaveFile save(Path());
    save.Load();
    WriteBytes(Path(), "second");
    // The first kept copy already holds the name ending in 1, so this one needs another.
    // keptAside() then gives the latest copy only.
    save.Load();
    EXPECT_EQ(ReadBytes(save.keptAside()), "second");
    EXPECT_EQ(ReadBytes(dir.path() / "zorbyData.bin.bad-1"), "first");
}

TEST_F(SaveFileTest, CorruptFileThatCannotBeMovedIsNeverOverwritten) {
    // Every name for a kept copy is taken, so the file has to stay where it is.
    for (int n = 1; n < 1000; ++n) WriteBytes(dir.path() / ("zorbyData.bin.bad-" + std::to_string(n)), "");
    WriteBytes(Path(), "garbage");
    SaveFile save(Path());
    EXPECT_EQ(save.Load(), SaveLoadStatus::Corrupt);
    // An empty path means nothing was moved: the numbers 1 to 999 are all in use, so the corrupt
    // file is still at its own name.
    EXPECT_TRUE(save.keptAside().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "it will not be overwritten"));
    save.Set("GlobalConfig", 1);
    // Writing now would destroy the only copy of those bytes, so Sync refuses even though the
    // folder is writable.
    EXPECT_FALSE(save.Sync());
    EXPECT_EQ(ReadBytes(Path()), "garbage");
}

// The obstacle is made by a function and not stored as a path, because the temporary folder exists
// only once a test runs. A plain function pointer is enough, since the lambdas capture nothing.
struct BlockedCase {
    const char* label;
    // Makes the save location unwritable; returns the save path.
    std::filesystem::path (*block)(const std::filesystem::path& root);
};
void PrintTo(const BlockedCase& c, std::ostream* os) { *os << c.label; }

class BlockedSync : public SaveFileTest, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedSync, ReportsFailureAndKeepsTheEntries) {
    std::filesystem::path target = GetParam().block(dir.path());
    SaveFile save(target);
    save.Set("PlayerConfig", {{"gold", 10}});
    EXPECT_FALSE(save.Sync());
    EXPECT_FALSE(save.lastError().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "not written"));
    // A failed Sync does not drop what it could not write, so the caller can simply try again.
    EXPECT_EQ(save.Get("PlayerConfig")["gold"], 10);
    EXPECT_FALSE(std::filesystem::exists(AtomicTempPath(target)));

    // Once the place can be written again, the next save goes through.
    std::filesystem::remove_all(dir.path() / "blocked");
    // Sync does not create missing folders, as the FolderMissing case shows. Removing "blocked"
    // clears each obstacle but takes the parent folder with it, so it has to be made again.
    std::filesystem::create_directories(target.parent_path());
    // Nothing has been set since the failure, so this writes the entries that were kept.
    ASSERT_TRUE(save.Sync()) << save.lastError();
    SaveFile reread(target);
    EXPECT_EQ(reread.Load(), SaveLoadStatus::Ok);
    EXPECT_EQ(reread.Get("PlayerConfig")["gold"], 10);
}

INSTANTIATE_TEST_SUITE_P(
    SaveFile, BlockedSync,
    ::testing::Values(BlockedCase{"FolderIsAFile",
                                  [](const std::filesystem::path& root) {
                                      // A path that runs through an ordinary file cannot be
                                      // opened, so nothing can be created at the target.
                                      WriteBytes(root / "blocked", "a file where the folder should be");
                                      return root / "blocked" / "zorbyData.bin";
                                  }},
                      BlockedCase{"FolderMissing",
                                  [](const std::filesystem::path& root) {
                                      return root / "blocked" / "zorbyData.bin";
                                  }},
                      BlockedCase{"TargetIsAFolder",
                                  [](const std::filesystem::path& root) {
                                      // The parent folder exists here, but a file cannot be
                                      // renamed over a folder. The inner "x" makes sure the folder
                                      // in the way is not empty.
                                      std::filesystem::create_directories(root / "blocked" / "zorbyData.bin" / "x");
                                      return root / "blocked" / "zorbyData.bin";
                                  }}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
