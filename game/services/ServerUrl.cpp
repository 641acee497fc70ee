/*
 * Decides whether a text can serve as a base address to which paths and queries are appended.
 */
#include "game/services/ServerUrl.h"

#include <algorithm>
#include <string>

#include "engine/platform/WebUri.h"

namespace brisko {

bool IsPlainBaseUrl(std::string_view url) {
    std::string scheme = engine::UriScheme(url);
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = url.substr(scheme.size());
    if (rest.substr(0, 3) != "://" || rest.size() == 3 || rest[3] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F || c == '?' || c == '#' || c == '@' || c == '\\';
    });
}

}  // namespace brisko
