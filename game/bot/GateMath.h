#pragma once
// Gate arithmetic as a player reads it off the course: the sign and the number painted on a
// gate ("+3", "-2", "x2", "÷2") and what passing it would leave of a crowd.
#include <optional>
#include <string_view>
#include <vector>

namespace zorby::bot {

enum class GateSign { Add, Subtract, Multiply, Divide };

struct GateLabel {
    GateSign sign = GateSign::Add;
    int value = 0;
};

// The label of a gate; none for text that is not a sign followed by a whole number.
std::optional<GateLabel> ParseGateLabel(std::string_view text);

// The crowd a gate leaves of `count`: never negative; a gate that divides by zero leaves the
// crowd as it was.
int GateResult(const GateLabel& gate, int count);

// The gate of a pair (or row) that leaves the most of `count`; the first of equals.
int BetterGate(const std::vector<GateLabel>& gates, int count);

}  // namespace zorby::bot
