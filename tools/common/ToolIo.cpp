/*
 * Reads and writes whole files, checks resource paths, hashes names and parses options for the
 * generators. Failures come back in the return value or in `ok`, and the file and argument
 * functions also log them; a refused resource path is not logged here, so the caller has to report
 * it.
 */
#include "tools/common/ToolIo.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace zorby::tools {

namespace fs = std::filesystem;

std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Error("cannot read {}", path.string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec) {
        engine::Log::Error("cannot create folder {}: {}", path.parent_path().string(),
                           ec.message());
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Tested after close() because buffered bytes may reach the disk only then, and a full disk
    // would otherwise go unnoticed.
    if (!out) {
        engine::Log::Error("cannot write {}", path.string());
        return false;
    }
    return true;
}

bool IsSafeResourcePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    // Starts true and turns true at each slash, so "a//b" fails at the second one. Dots are not
    // plain characters, which rules out "..".
    bool segmentEmpty = true;
    for (char c : path) {
        if (c == '/') {
            if (segmentEmpty) return false;
            segmentEmpty = true;
            continue;
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
        segmentEmpty = false;
    }
    return true;
}

uint32_t StableHash(std::string_view text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        // XOR before multiply is what makes this FNV-1a; swapping them would change every seed.
        // The product wraps modulo 2^32.
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

std::string ToolArgs::Get(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? std::string() : it->second;
}

ToolArgs ParseArgs(int argc, char** argv) {
    ToolArgs args;
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind("--", 0) != 0 || word.size() == 2) {
            engine::Log::Error("unexpected argument '{}'", word);
            args.ok = false;
            continue;
        }
        if (i + 1 >= argc) {
            engine::Log::Error("option {} needs a value", word);
            args.ok = false;
            break;
        }
        // The next word is taken as the value even if it starts with "--", and a repeated option
        // keeps its last value.
        args.values[word.substr(2)] = argv[++i];
    }
    return args;
}

}  // namespace zorby::tools
