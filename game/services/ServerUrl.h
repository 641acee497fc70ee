#pragma once
// The event server's base address is a setting from outside (an option, a preference), and
// request paths are appended to it as text, so it is checked before anything is sent there.
#include <string_view>

namespace brisko {

// http or https, a host, and nothing that would change what an appended path means (query,
// fragment, user part, backslash, spaces or control characters).
bool IsPlainBaseUrl(std::string_view url);

}  // namespace brisko
