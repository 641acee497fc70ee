#pragma once
// Helpers shared by the generator tests.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "gtest/gtest.h"

namespace zorby_test {

inline const std::filesystem::path kToolsDir = ZORBY_TOOLS_DIR;

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file below `root`, by its path relative to `root`, with its bytes.
inline std::map<std::string, std::string> ReadTree(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), root).generic_string()] =
                ReadBytes(entry.path());
    return files;
}

// Two generator runs wrote the same files with the same bytes.
inline void ExpectSameTrees(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto first = ReadTree(a), second = ReadTree(b);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    for (const auto& [name, bytes] : first) {
        auto other = second.find(name);
        ASSERT_NE(other, second.end()) << name << " missing from the second run";
        EXPECT_TRUE(bytes == other->second) << name << " differs between runs";
    }
}

}  // namespace zorby_test
