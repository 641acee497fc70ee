#pragma once
// Whole-file replacement that a crash cannot tear: write a temporary file beside the target,
// flush it to disk, rename it over the target, then flush the folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr);
// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);
// Moves a file that cannot be used aside as "<name>.bad-<n>" and returns the new path.
std::filesystem::path KeepAside(const std::filesystem::path& file);

}  // namespace engine
