/*
 * Builds addresses and form bodies from plain text and paths. All percent-encoding goes through
 * one byte-wise helper whose two flags decide how a space and a slash come out. AbsoluteUri asks
 * UriScheme whether a text already is an address and hands everything else to FileUri.
 */
#include "engine/platform/WebUri.h"

#include <cctype>

namespace engine {
namespace {

// Takes an unsigned char because isalnum is undefined for the negative values a plain char can
// hold.
bool IsUnreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

void AppendEscaped(std::string& out, std::string_view text, bool spaceAsPlus, bool keepSlash) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (IsUnreserved(c) || (keepSlash && c == '/')) {
            out += static_cast<char>(c);
        } else if (spaceAsPlus && c == ' ') {
            out += '+';
        } else {
            out += '%';
            // High nibble first: byte 0xE9 gives the digits 14 and 9, so "%E9".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
}

}  // namespace

std::string EscapeUriComponent(std::string_view text, bool spaceAsPlus) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, spaceAsPlus, false);
    return out;
}

std::string FormUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        // Each field writes at least '=', so out is empty only before the first one, even when
        // names are empty.
        if (!out.empty()) out += '&';
        AppendEscaped(out, name, true, false);
        out += '=';
        AppendEscaped(out, value, true, false);
    }
    return out;
}

std::string UriScheme(std::string_view uri) {
    size_t colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(uri[0]))) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = uri[i];
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

std::string FileUri(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    if (ec) abs = path;
    std::string text = abs.lexically_normal().generic_string();
    std::string out = "file://";
    // Without this slash the "C:" of "C:/a" would stand where a URI has its host.
    if (text.empty() || text.front() != '/') out += '/';
    AppendEscaped(out, text, false, true);
    return out;
}

std::string AbsoluteUri(std::string_view pathOrUri) {
    // A one-letter "scheme" is a drive letter, and "a:b" is as likely a file name as an address,
    // so only "scheme:/..." and "...://..." count as addresses.
    std::string scheme = UriScheme(pathOrUri);
    if (scheme.size() >= 2) {
        std::string_view rest = pathOrUri.substr(scheme.size() + 1);
        if (rest.starts_with('/') || rest.find("://") != std::string_view::npos) return std::string(pathOrUri);
    }
    return FileUri(std::filesystem::path(std::string(pathOrUri)));
}

}  // namespace engine
