/*
 * Collects the problems met while reading a save and words them for people. Place objects extend
 * one shared path string as reading goes deeper and cut it back on the way out, and Problem puts
 * the current path in front of each message.
 */
#include "engine/platform/SaveFields.h"

namespace engine {

// The path is copied into the text, so the note stays right after its Place has ended.
void SaveReadReport::Problem(std::string_view what) {
    mProblems.push_back(mPlace.empty() ? std::string(what) : mPlace + ": " + std::string(what));
}

std::string SaveReadReport::Text() const {
    std::string text;
    for (const std::string& p : mProblems) {
        if (!text.empty()) text += "; ";
        text += p;
    }
    return text;
}

// The length is taken before the name is added, so the destructor can restore the outer path:
// inside "campCells[1]", field "count" gives "campCells[1].count".
SaveReadReport::Place::Place(SaveReadReport& report, std::string_view field)
    : mReport(report), mOuterLength(report.mPlace.size()) {
    if (!mReport.mPlace.empty()) mReport.mPlace += '.';
    mReport.mPlace += field;
}

SaveReadReport::Place::Place(SaveReadReport& report, size_t index)
    : mReport(report), mOuterLength(report.mPlace.size()) {
    mReport.mPlace += '[' + std::to_string(index) + ']';
}

// Correct only when places end in reverse order of creation, as nested scopes do.
SaveReadReport::Place::~Place() { mReport.mPlace.resize(mOuterLength); }

const char* SaveKindName(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null: return "nothing (null)";
        case nlohmann::json::value_t::object: return "a map";
        case nlohmann::json::value_t::array: return "a list";
        case nlohmann::json::value_t::string: return "a text";
        case nlohmann::json::value_t::boolean: return "true or false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a fractional number";
        case nlohmann::json::value_t::binary: return "binary bytes";
        case nlohmann::json::value_t::discarded: break;
    }
    return "a broken value";
}

bool SaveKindIs(bool matches, const char* expected, const nlohmann::json& value, SaveReadReport& report) {
    if (!matches) report.Problem(std::string("expected ") + expected + ", found " + SaveKindName(value));
    return matches;
}

}  // namespace engine
