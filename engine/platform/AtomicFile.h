#pragma once
// Whole-file replacement that a crash cannot tear: write a temporary file beside the target,
// flush it to disk, rename it over the target, then flush the folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr);
// The temporary file WriteFileAtomically writes beside `target`; one a crash left behind is
// simply overwritten by the next write.
std::filesystem::path AtomicTempPath(const std::filesystem::path& target);
// For crash tests only: called once the temporary file is on disk, just before the rename,
// so that a test process can die exactly there. Null (the default) turns it off.
using AtomicWriteFailPoint = void (*)(const std::filesystem::path& temporary);
void SetAtomicWriteFailPoint(AtomicWriteFailPoint hook);
// Reads a whole file; false when it cannot be opened.
bool ReadWholeFile(const std::filesystem::path& file, std::string& out);
// Moves a file that cannot be used aside as "<name>.bad-<n>" and returns the new path.
std::filesystem::path KeepAside(const std::filesystem::path& file);

}  // namespace engine
