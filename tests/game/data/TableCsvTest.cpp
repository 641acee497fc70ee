// The CSV compiler refuses tables that do not describe their record, naming file, line and column.
#include <fstream>

#include "TableFixtures.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace brisko;

namespace {
// Columns are counted from 1 in the cases below, so MoveSpeed is column 4 here.
const std::string kJumpHeader = "ID,MaxJumpHeight,MinJumpHeight,MoveSpeed,FallOffSpeed\n";
const std::string kRewardHeader = "ID,KnightArmyPool,weight,CoolTime\n";
}  // namespace

// The first text starts with a UTF-8 byte order mark, which must not end up in the name of the ID
// column. It also mixes LF and CRLF line ends, quotes plain numbers, and writes one number with a
// plus sign. Empty cells become 0 or an empty list.
TEST(TableCsv, CellsParseByKindWithQuotesListsAndEmptyCells) {
    TableData tables;
    TableCsv::Parse<RewardBoxDefine>("\xEF\xBB\xBF" + kRewardHeader +
                                         "0,1|2|3,50|30|20,0\n"
                                         "\n"  // blank lines are skipped
                                         "1,\"7\",,+3600\r\n"
                                         "\"2\",,,\n",
                                     "RewardBoxDefine.csv", tables);
    ASSERT_EQ(tables.RewardBox.size(), 3u);
    EXPECT_EQ(tables.RewardBox[0], (RewardBoxDefine{0, {1, 2, 3}, {50, 30, 20}, 0}));
    EXPECT_EQ(tables.RewardBox[1], (RewardBoxDefine{1, {7}, {}, 3600}));
    EXPECT_EQ(tables.RewardBox[2].ID, 2);
    EXPECT_TRUE(tables.RewardBox[2].weight.empty());
    EXPECT_TRUE(tables.RewardBox[2].KnightArmyPool.empty());

    // Inside quotes a comma and a line break belong to the cell, and a doubled quote stands for
    // one. Outside them, -2e1 shows that floats may use an exponent.
    TableCsv::Parse<TrapDefine>(
        "ID,TrapPrefab,TrapDisplayType,AreaType,AreaParam1,AreaParam2,During,DamageCount,"
        "DamageTime,DamageValue,"
        "DamagePercent,EffectName,EffectAttach\n"
        "9,\"spikes, sharp \"\"ones\"\"\",1,3,4.5,-2e1,,,,,,\"multi\nline\",\n",
        "TrapDefine.csv", tables);
    ASSERT_EQ(tables.Trap.size(), 1u);
    EXPECT_EQ(tables.Trap[0].TrapPrefab, "spikes, sharp \"ones\"");
    EXPECT_FLOAT_EQ(tables.Trap[0].AreaParam1, 4.5f);
    EXPECT_FLOAT_EQ(tables.Trap[0].AreaParam2, -20.0f);
    EXPECT_EQ(tables.Trap[0].EffectName, "multi\nline");
}

// Gives the parser one faulty text at a time and checks both the fields of the exception and its
// message. The number cases sit just past a limit or far beyond it: 2147483648 is one more than
// the largest int32.
TEST(TableCsv, BadTablesNameFileLineAndColumn) {
    struct Case {
        const char* what;
        std::string text;
        int line, column;
        const char* says;
    } cases[] = {
        {"a misspelt header", "ID,MaxJumpHeight,MinJumpHight,MoveSpeed,FallOffSpeed\n", 1, 3,
         "expects 'MinJumpHeight'"},
        {"a missing column", "ID,MaxJumpHeight,MinJumpHeight,MoveSpeed\n", 1, 5, "'(missing)'"},
        {"an extra column", "ID,MaxJumpHeight,MinJumpHeight,MoveSpeed,FallOffSpeed,Extra\n", 1, 6,
         "'Extra'"},
        {"no header at all", "", 1, 1, "missing header"},
        {"text in a float", kJumpHeader + "1,2,3,fast,5\n", 2, 4,
         "'fast' in MoveSpeed is not a finite number"},
        {"an infinite float", kJumpHeader + "1,inf,3,4,5\n", 2, 2, "not a finite number"},
        {"a fraction in an id", kJumpHeader + "1.5,2,3,4,5\n", 2, 1, "not a 64-bit integer"},
        {"an id beyond 64 bits", kJumpHeader + "99999999999999999999,2,3,4,5\n", 2, 1,
         "not a 64-bit integer"},
        {"an int32 overflow", kRewardHeader + "0,1|2147483648,1|1,0\n", 2, 2,
         "'2147483648' in KnightArmyPool"},
        {"an empty list element", kRewardHeader + "0,1||2,1,0\n", 2, 2, "'' in KnightArmyPool"},
        {"too few cells", kJumpHeader + "1,2,3\n", 2, 4, "3 cells where the header has 5"},
        {"a duplicate id", kJumpHeader + "4,1,1,1,1\n5,1,1,1,1\n4,2,2,2,2\n", 4, 1,
         "duplicate ID 4 (first on line 2)"},
        {"an unterminated quote", kJumpHeader + "1,\"2,3,4,5\n", 2, 2, "unterminated"},
        {"a quote inside a cell", kJumpHeader + "1,2\"x\",3,4,5\n", 2, 2, "quote inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableData tables;
        // The header text selects the record type to parse. The empty text has no such start, so
        // it is parsed as StrikeJumpDefine.
        bool rewards = c.text.starts_with("ID,KnightArmyPool");
        std::string file = rewards ? "RewardBoxDefine.csv" : "StrikeJumpDefine.csv";
        try {
            if (rewards)
                TableCsv::Parse<RewardBoxDefine>(c.text, file, tables);
            else
                TableCsv::Parse<StrikeJumpDefine>(c.text, file, tables);
            // Reached only when Parse returned without throwing.
            ADD_FAILURE() << "accepted";
        } catch (const TableCsvError& e) {
            EXPECT_EQ(e.file, file);
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.column, c.column);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The message begins with the position in the form "StrikeJumpDefine.csv:2:4: ".
            EXPECT_TRUE(std::string(e.what()).starts_with(
                fmt::format("{}:{}:{}: ", file, c.line, c.column)))
                << e.what();
        }
    }
}

// Starts from the smallest folder that compiles, then breaks it in one way at a time, so that each
// failure has a single cause.
TEST(TableCsv, AFolderNeedsEveryTableAndNoStrangers) {
    engine::testing::TempDir dir;
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // CompileFolder reads it. Writing to an existing name replaces its content.
    auto put = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.path() / name) << text;
    };
    // A header without rows is enough for a table to count as present.
    ForEachRecordType([&](auto r) {
        using R = decltype(r);
        put(TableCsv::FileName<R>(), tablefixtures::ToCsv(std::vector<R>{}));
    });
    // Only a stray CSV file is an error; a file of another type is ignored.
    put("README.md", "not a table");
    TableData tables = TableCsv::CompileFolder(dir.path());
    ForEachRecordType([&](auto r) { EXPECT_TRUE(tables.List<decltype(r)>().empty()); });

    put("KnightArmy.csv", "ID\n");
    EXPECT_THROW(TableCsv::CompileFolder(dir.path()), TableCsvError);
    // The stray file has to go first, so that the missing table is the only fault left to report.
    std::filesystem::remove(dir.path() / "KnightArmy.csv");
    std::filesystem::remove(dir.path() / "TrapDefine.csv");
    try {
        TableCsv::CompileFolder(dir.path());
        ADD_FAILURE() << "accepted a folder without TrapDefine.csv";
    } catch (const TableCsvError& e) {
        EXPECT_EQ(e.file, "TrapDefine.csv");
    }
}
