#pragma once
// File and command-line helpers shared by the content generators.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zorby::tools {

// The whole file as bytes; nothing (and a logged error naming the file) when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// Writes the bytes, creating parent folders; false (and a logged error) on failure.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes);

// True for a relative resource path of plain segments ("Sound/Runner/jump"): letters, digits,
// '_' and '-', separated by single '/'. Anything else could step outside the output folder.
bool IsSafeResourcePath(std::string_view path);

// 32-bit FNV-1a: a stable seed from a name, the same on every machine and run.
uint32_t StableHash(std::string_view text);

// "--name value" pairs of a command line; a stray word or a missing value is logged and
// makes `ok` false.
struct ToolArgs {
    std::map<std::string, std::string> values;
    bool ok = true;
    // The value of --name, or empty.
    std::string Get(const std::string& name) const;
};
ToolArgs ParseArgs(int argc, char** argv);

}  // namespace zorby::tools
