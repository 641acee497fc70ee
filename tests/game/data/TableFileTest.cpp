// The table file: its exact bytes, the header checks, and how the body is read.
#include "TableFixtures.h"
#include "engine/testing/Harness.h"
#include "game/data/DataManager.h"
#include "gtest/gtest.h"

using namespace brisko;
using tablefixtures::Bytes;

namespace {

// Lowest byte first, whatever the byte order of the host: 0xA000B becomes 0B 00 0A 00.
Bytes Le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// A string is its byte count in four bytes followed by the bytes, with no terminator: "TT" becomes
// 02 00 00 00 54 54.
Bytes Str(std::string_view s) {
    return Cat({Le32(static_cast<uint32_t>(s.size())), Bytes(s.begin(), s.end())});
}

// A header made by hand, so each part can be wrong on its own.
Bytes Header(std::string_view magic, int32_t version, std::string_view buildId,
             const std::string& digest) {
    return Cat({Str(magic), Le32(static_cast<uint32_t>(version)), Str(buildId), Str(digest)});
}

// The detour through unsigned char is needed because toupper is undefined for negative values
// other than EOF.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Runs the header check alone, to learn the exact state; Stream2Config reports the refused states
// alike, as null.
TableHeaderState Check(const Bytes& file) {
    TableReader reader(file);
    return CheckTableHeader(reader, TableData::GetBuildID());
}

}  // namespace

// Pins the layout byte by byte, so the writer and the reader cannot agree on a wrong format.
TEST(TableFile, WriterProducesTheExactLayout) {
    TableWriter w;
    StrikeJumpDefine jump{.ID = 5, .MaxJumpHeight = 1.0f};
    w.WriteRecord(jump);
    // A tag holds the kind in its upper 16 bits and the table or field number in the lower 16, so
    // 0x50001 is kind 5, field 1. The row size of 20 covers the two tags and their values but not
    // the row's own tag and size.
    Bytes body = Cat({Le32(0xA000B),
                      Le32(4 + 8 + 4 + 4),  // StrikeJump row and its exact size
                      Le32(0x20000),
                      {5, 0, 0, 0, 0, 0, 0, 0},  // Int64 field 0: ID
                      Le32(0x50001),
                      {0x00, 0x00, 0x80, 0x3F}});  // Float field 1: 1.0f
    EXPECT_EQ(w.bytes(), body);                    // zero fields are left out
    Bytes file = w.Finish();
    // The header holds the magic, the version, the build id and the digest, in that order. The
    // digest covers the body alone, so a change in the header does not alter it.
    Bytes expected = Cat({{0x02, 0, 0, 0, 0x54, 0x54},
                          Le32(4),
                          Str("d41d8cd98f00b204e9800998ecf8427e"),
                          Str(Md5Hex(body)),
                          body});
    EXPECT_EQ(file, expected);
    EXPECT_EQ(Md5Hex({}), "d41d8cd98f00b204e9800998ecf8427e");  // libcrypto's MD5, lowercase
}

// The case with both a wrong magic and a wrong version must give BadMagic, which fixes the order
// of those two checks. The digest is compared as text, so the same value in uppercase is refused.
TEST(TableFile, HeaderChecksRunInOrderAndGiveTheirCodes) {
    TableWriter body;
    tablefixtures::StrikeJumpRow(body, 1);
    const std::string digest = Md5Hex(body.bytes());
    const std::string id = TableData::GetBuildID();
    struct Case {
        const char* what;
        Bytes file;
        TableHeaderState state;
    } cases[] = {
        {"a valid header", Cat({Header("TT", 4, id, digest), body.bytes()}),
         TableHeaderState::Accepted},
        {"wrong magic", Cat({Header("TX", 4, id, digest), body.bytes()}),
         TableHeaderState::BadMagic},
        {"wrong magic and version", Cat({Header("tt", 3, id, digest), body.bytes()}),
         TableHeaderState::BadMagic},
        {"version 3", Cat({Header("TT", 3, id, digest), body.bytes()}),
         TableHeaderState::BadVersion},
        {"another build id",
         Cat({Header("TT", 4, "0123456789abcdef0123456789abcdef", digest), body.bytes()}),
         TableHeaderState::BadBuildId},
        {"uppercase digest", Cat({Header("TT", 4, id, Upper(digest)), body.bytes()}),
         TableHeaderState::BadDigest},
        {"body changed after the digest", Cat({Header("TT", 4, id, digest), body.bytes(), {0}}),
         TableHeaderState::BadDigest},
        {"an empty digest", Cat({Header("TT", 4, id, ""), body.bytes()}), TableHeaderState::BadDigest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Check(c.file), c.state);
        // A new engine for each case gives it a log of its own, so an error from an earlier case
        // cannot satisfy the check. A refused header gives null and a log entry, not an exception.
        engine::testing::TestEngine t;
        std::unique_ptr<TableData> tables = DataManager::Stream2Config(c.file);
        EXPECT_EQ(tables != nullptr, c.state == TableHeaderState::Accepted);
        EXPECT_EQ(t.log().Contains(engine::LogLevel::Error, "combine file crack!"),
                  c.state != TableHeaderState::Accepted);
    }
}

// Mixes valid rows with tags the reader does not know, and places valid data after them to show
// that reading stays in step.
TEST(TableFile, BodyRowsKeepFileOrderSkipUnknownTagsAndKeepTheLastScalar) {
    TableWriter w;
    w.WriteInt32(0x12345);  // not a table tag: skipped by its 4 bytes
    tablefixtures::StrikeJumpRow(w, 7);
    w.WriteRecord(TrapDefine{.ID = 1, .TrapPrefab = "spikes"});
    tablefixtures::StrikeJumpRow(w, 3);
    w.BeginRow(RecordSchema<KnightArmyDefine>::tableIndex);
    w.WriteTag(FieldKind::Int64, 0);
    // 2^33 would become 0 if the id were cut to 32 bits anywhere on the way.
    w.WriteInt64(int64_t{1} << 33);  // a 64-bit id
    w.WriteTag(FieldKind::Int32, 10);
    w.WriteInt32(50);
    w.WriteTag(FieldKind::Int32, 10);  // the same scalar again: the last one counts
    w.WriteInt32(80);
    // No value follows either foreign tag, because the reader steps over just the four tag bytes.
    // The icon written next arrives intact only if it does so.
    w.WriteTag(FieldKind::Int64, 10);  // MaxHp under the wrong kind: a foreign tag, skipped alone
    w.WriteTag(FieldKind::Int32, 99);  // no such field: skipped alone
    w.WriteTag(FieldKind::String, 9);
    w.WriteString("archer_01");
    w.EndRow();
    tablefixtures::StrikeJumpRow(w, 5);
    w.WriteInt32(-7);  // a negative tag is no table either

    engine::testing::TestEngine t;
    std::unique_ptr<TableData> tables = DataManager::Stream2Config(w.Finish());
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->StrikeJump.size(), 3u);
    EXPECT_EQ(tables->StrikeJump[0].ID, 7);
    EXPECT_EQ(tables->StrikeJump[1].ID, 3);
    EXPECT_EQ(tables->StrikeJump[2].ID, 5);
    ASSERT_EQ(tables->Trap.size(), 1u);
    EXPECT_EQ(tables->Trap[0].TrapPrefab, "spikes");
    const KnightArmyDefine* knight = tables->GetKnightArmyByID(int64_t{1} << 33);
    ASSERT_NE(knight, nullptr);
    EXPECT_EQ(knight->MaxHp, 80);
    EXPECT_EQ(knight->Icon, "archer_01");
    // The lookup returns a pointer into the list itself. The ids stand in file order 7, 3, 5, so
    // id 3 is found at index 1 without the rows being sorted.
    EXPECT_EQ(tables->GetStrikeJumpByID(3), &tables->StrikeJump[1]);
}

TEST(TableFile, ZeroRowsLoadAsAnEmptySetAndStringsDecodeSafely) {
    engine::testing::TestEngine t;
    // A valid file with an empty body must give a table set without rows, not the null that stands
    // for a refused header.
    std::unique_ptr<TableData> empty = DataManager::Stream2Config(TableWriter().Finish());
    ASSERT_NE(empty, nullptr);
    ForEachRecordType([&](auto r) { EXPECT_TRUE(empty->List<decltype(r)>().empty()); });

    TableWriter w;
    w.BeginRow(RecordSchema<TrapDefine>::tableIndex);
    w.WriteTag(FieldKind::String, 1);
    // FF can never occur in UTF-8, and E2 82 is the start of a three-byte character. Each becomes
    // one U+FFFD (EF BF BD), so the two cut bytes yield a single replacement.
    w.WriteString(
        "ok \xC3\xA9 bad \xFF \xE2\x82 end");  // é kept; a stray byte and a cut sequence replaced
    w.EndRow();
    std::unique_ptr<TableData> tables = DataManager::Stream2Config(w.Finish());
    ASSERT_NE(tables, nullptr);
    EXPECT_EQ(tables->Trap[0].TrapPrefab, "ok \xC3\xA9 bad \xEF\xBF\xBD \xEF\xBF\xBD end");
}

// A row whose declared size has spare bytes does not shift the rows after it.
TEST(TableFile, ARowLongerThanItsFieldsDoesNotDesynchroniseTheRest) {
    TableWriter w;
    w.BeginRow(RecordSchema<StrikeJumpDefine>::tableIndex);
    w.WriteTag(FieldKind::Int64, 0);
    w.WriteInt64(1);
    // The row is declared as 4 + 8 + 2 = 14 bytes. The two left over are too few for another tag,
    // and the reader must go on at the declared end of the row.
    w.WriteBytes(Bytes{0xAA, 0xBB});  // two spare bytes inside the row
    w.EndRow();
    tablefixtures::StrikeJumpRow(w, 2);
    engine::testing::TestEngine t;
    std::unique_ptr<TableData> tables = DataManager::Stream2Config(w.Finish());
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->StrikeJump.size(), 2u);
    EXPECT_EQ(tables->StrikeJump[1].ID, 2);
}

// A broken body throws out of Stream2Config and never leaves a partial table set behind.
TEST(TableFile, BrokenBodiesFailTheWholeLoad) {
    // Puts a valid row with ID 1 ahead of the damage, so each case fails after something has
    // already been read.
    auto rowWith = [](auto fill) {
        TableWriter w;
        tablefixtures::StrikeJumpRow(w, 1);
        fill(w);
        return w;
    };
    TableWriter good = rowWith([](TableWriter&) {});
    // The row declares 12 bytes, a tag and an 8-byte ID, but only 9 of them remain.
    Bytes truncated(good.bytes().begin(), good.bytes().end() - 3);
    // Copying the cut bytes into a new writer lets Finish compute a digest that matches them.
    // Otherwise the header check would refuse the file and the body would not be parsed.
    TableWriter truncatedBody;
    truncatedBody.WriteBytes(truncated);

    struct Case {
        const char* what;
        TableWriter body;
        const char* error;  // the fault the loader must name, not a later one it runs into
    } cases[] = {
        {"a row cut short", truncatedBody, "row of 12 bytes"},
        {"a duplicate id", rowWith([](TableWriter& w) { tablefixtures::StrikeJumpRow(w, 1); }), "ID 1 twice"},
        {"a negative string length", rowWith([](TableWriter& w) {
             w.BeginRow(RecordSchema<TrapDefine>::tableIndex);
             w.WriteTag(FieldKind::String, 1);
             w.WriteInt32(-2);
             w.EndRow();
         }),
         "negative string length -2"},
        {"a string running past its row", rowWith([](TableWriter& w) {
             w.BeginRow(RecordSchema<TrapDefine>::tableIndex);
             w.WriteTag(FieldKind::String, 1);
             w.WriteInt32(3);
             w.EndRow();
             tablefixtures::StrikeJumpRow(w, 9);  // bytes exist, but outside the row
         }),
         "read of 3 bytes"},
        {"a number running past its row", rowWith([](TableWriter& w) {
             // Tag and size are written by hand because EndRow would fill in the true size. The
             // bytes of the ID are all in the file, but the read must stop at the row's end.
             w.WriteInt32(MakeTag(kRowKindCode, RecordSchema<StrikeJumpDefine>::tableIndex));
             w.WriteInt32(4 + 4);  // the tag and half of the 8-byte ID
             w.WriteTag(FieldKind::Int64, 0);
             w.WriteInt64(2);
             tablefixtures::StrikeJumpRow(w, 3);
         }),
         "read of 8 bytes"},
        {"a row size past the end", rowWith([](TableWriter& w) {
             w.WriteInt32(0xA000C);
             w.WriteInt32(1000);
         }),
         "row of 1000 bytes"},
        {"a negative row size", rowWith([](TableWriter& w) {
             w.WriteInt32(0xA000C);
             w.WriteInt32(-8);
         }),
         "row of -8 bytes"},
        {"a table tag without a size", rowWith([](TableWriter& w) { w.WriteInt32(0xA000C); }), "read of 4 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::testing::TestEngine t;
        Bytes file = c.body.Finish();
        try {
            DataManager::Stream2Config(file);
            ADD_FAILURE() << "the body was accepted";
        } catch (const TableFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }

        // The same bytes now go through InitData, which must not let the exception out: it logs
        // the error and leaves csvData null.
        t.WriteContent("TableData.bin", std::string(file.begin(), file.end()));
        DataManager& data = DataManager::Instance();
        data.InitData();
        EXPECT_EQ(data.csvData, nullptr);
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "DataManager InitData:"));
    }
}

TEST(TableFile, HeaderCutShortIsAnErrorNotARead) {
    Bytes file = TableWriter().Finish();
    // The cuts fall before the magic, inside its length, right after it, inside the version (3 of
    // 4 bytes left) and one byte before the end of the digest, since the body is empty. A cut
    // header throws, whereas a complete but wrong one gives null.
    for (size_t n : {size_t{0}, size_t{3}, size_t{6}, size_t{9}, file.size() - 1}) {
        Bytes cut(file.begin(), file.begin() + static_cast<long>(n));
        EXPECT_THROW(DataManager::Stream2Config(cut), TableFormatError) << n << " bytes";
    }
}
