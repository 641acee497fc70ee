/*
 * Reads a gate's painted label into a sign and a value, works out the crowd it would leave, and
 * picks the gate that leaves the most. A label that cannot be read whole gives no value rather
 * than a guess.
 */
#include "game/bot/GateMath.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace zorby::bot {

namespace {

// Signs as designers and fonts write them; the first that matches wins.
struct SignText {
    std::string_view text;
    GateSign sign;
};
constexpr SignText kSigns[] = {
    {"+", GateSign::Add},      {"-", GateSign::Subtract}, {"\xE2\x88\x92", GateSign::Subtract},  // minus sign
    {"x", GateSign::Multiply}, {"X", GateSign::Multiply}, {"\xC3\x97", GateSign::Multiply},      // ×
    {"*", GateSign::Multiply}, {"\xC3\xB7", GateSign::Divide},                                   // ÷
    {"/", GateSign::Divide},
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<GateLabel> ParseGateLabel(std::string_view text) {
    text = Trim(text);
    for (const SignText& s : kSigns) {
        if (text.substr(0, s.text.size()) != s.text) continue;
        std::string_view digits = Trim(text.substr(s.text.size()));
        int value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The number must fill the rest of the label: "+ 12" is read, while "x2.5", "+-5", a lone
        // sign and a number too large for int are refused.
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() || value < 0)
            return std::nullopt;
        return GateLabel{s.sign, value};
    }
    return std::nullopt;
}

int GateResult(const GateLabel& gate, int count) {
    // In 64 bits the product of two ints cannot overflow before the clamp. Division rounds down, 7
    // / 2 leaving 3, and 5 - 8 ends at 0.
    const int64_t n = count, v = gate.value;
    int64_t m = n;
    switch (gate.sign) {
        case GateSign::Add: m = n + v; break;
        case GateSign::Subtract: m = n - v; break;
        case GateSign::Multiply: m = n * v; break;
        case GateSign::Divide: m = v == 0 ? n : n / v; break;
    }
    return static_cast<int>(std::clamp<int64_t>(m, 0, std::numeric_limits<int>::max()));
}

// An empty list gives -1. Results are never negative, so otherwise some gate wins, the first one
// on a tie. With 10 members +15 beats x2, 25 to 20; with 20 members x2 wins, 40 to 35.
int BetterGate(const std::vector<GateLabel>& gates, int count) {
    int best = -1, bestResult = -1;
    for (size_t i = 0; i < gates.size(); ++i) {
        const int r = GateResult(gates[i], count);
        if (r > bestResult) {
            bestResult = r;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace zorby::bot
