#pragma once
// Whole-file replacement that a crash cannot tear: write a temporary file beside the target,
// flush it to disk, rename it over the target, then flush the folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// False, with the reason in `error`, unless the new content is durably in place; a failure
// before the rename leaves the target as it was.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr);
// The temporary file WriteFileAtomically writes beside `target`; one a crash left behind is
// simply overwritten by the next write.
std::filesystem::path AtomicTempPath(const std::filesystem::path& target);
// For crash tests only: called once the temporary file is on disk, just before the rename,
// so that a test process can die exactly there. Null (the default) turns it off.
using AtomicWriteFailPoint = void (*)(const std::filesystem::path& temporary);
void SetAtomicWriteFailPoint(AtomicWriteFailPoint hook);
// Reads a whole file; false, with the reason in `error`, when it cannot be opened or a read
// fails part way (a folder at the path, no permission, an I/O error).
bool ReadWholeFile(const std::filesystem::path& file, std::string& out, std::string* error = nullptr);
// Moves a file that cannot be used aside as "<name>.bad-<n>" and returns the new path.
std::filesystem::path KeepAside(const std::filesystem::path& file);
// Keeps a copy of a file that is about to be replaced as "<name>.bad-<n>" (the same names as
// KeepAside) and returns its path; empty when no copy could be made.
std::filesystem::path KeepCopy(const std::filesystem::path& file);

}  // namespace engine
