// Reading a gate's label and what it leaves of a crowd: one table, as a player would work it
// out in their head before steering.
#include <optional>
#include <string>

#include "game/bot/GateMath.h"
#include "gtest/gtest.h"

namespace {

using zorby::bot::BetterGate;
using zorby::bot::GateLabel;
using zorby::bot::GateResult;
using zorby::bot::GateSign;
using zorby::bot::ParseGateLabel;

// The count is the crowd that reaches the gate and the result the crowd it leaves. With nullopt
// the text must not parse at all, and the count plays no part.
struct LabelCase {
    const char* name;
    const char* text;
    int count;
    std::optional<int> result;  // none: not a gate label
};

class GateLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(GateLabels, ReadAndApplied) {
    const LabelCase& c = GetParam();
    const std::optional<GateLabel> label = ParseGateLabel(c.text);
    // Stops the case when only one side has a value, so that the next line never reads an empty
    // c.result.
    ASSERT_EQ(label.has_value(), c.result.has_value()) << '"' << c.text << '"';
    if (label) EXPECT_EQ(GateResult(*label, c.count), *c.result);
}

// Division drops the remainder: 5 by 2 leaves 2, and 3 by 4 leaves 0. The literals are split
// before the digit because a hex escape takes in every hex digit that follows it.
INSTANTIATE_TEST_SUITE_P(
    Table, GateLabels,
    ::testing::Values(LabelCase{"Plus", "+3", 4, 7}, LabelCase{"Minus", "-3", 4, 1},
                      LabelCase{"MinusNeverBelowNone", "-5", 3, 0}, LabelCase{"MinusSign", "\xE2\x88\x92" "2", 5, 3},
                      LabelCase{"Times", "x2", 6, 12}, LabelCase{"TimesCapital", "X3", 2, 6},
                      LabelCase{"TimesSign", "\xC3\x97" "4", 2, 8}, LabelCase{"Divide", "\xC3\xB7" "2", 5, 2},
                      LabelCase{"DivideSlash", "/3", 10, 3}, LabelCase{"DivideToNone", "\xC3\xB7" "4", 3, 0},
                      LabelCase{"DivideByZeroLeavesTheCrowd", "\xC3\xB7" "0", 7, 7},
                      LabelCase{"SpacesAround", "  + 10 ", 1, 11}, LabelCase{"Empty", "", 1, std::nullopt},
                      LabelCase{"SignOnly", "+", 1, std::nullopt}, LabelCase{"NumberOnly", "3", 1, std::nullopt},
                      LabelCase{"NegativeOperand", "x-2", 1, std::nullopt},
                      LabelCase{"TrailingText", "+3a", 1, std::nullopt},
                      LabelCase{"UnknownSign", "%2", 1, std::nullopt}),
    [](const ::testing::TestParamInfo<LabelCase>& i) { return std::string(i.param.name); });

TEST(BetterGate, DependsOnTheCrowd) {
    // BetterGate answers with an index into this list. One runner becomes 5 or 2, so 0; four
    // become 8 either way; five become 9 or 10, so 1.
    const std::vector<GateLabel> plusFourOrDouble = {{GateSign::Add, 4}, {GateSign::Multiply, 2}};
    EXPECT_EQ(BetterGate(plusFourOrDouble, 1), 0);
    EXPECT_EQ(BetterGate(plusFourOrDouble, 4), 0) << "equal results keep the first";
    EXPECT_EQ(BetterGate(plusFourOrDouble, 5), 1);
    // Eight less 5 is 3, while half of eight is 4.
    EXPECT_EQ(BetterGate({{GateSign::Subtract, 5}, {GateSign::Divide, 2}}, 8), 1) << "the smaller loss";
    EXPECT_EQ(BetterGate({}, 3), -1);
}

}  // namespace
