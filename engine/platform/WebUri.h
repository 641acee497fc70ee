#pragma once
// Address helpers for web requests: percent-encoding, form bodies, file URIs and schemes.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~); `spaceAsPlus`
// writes a space as '+', as HTML forms do.
std::string EscapeUriComponent(std::string_view text, bool spaceAsPlus = false);
// "name=value&name=value" for an application/x-www-form-urlencoded body, in the given order.
std::string FormUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields);
// The lower-cased scheme of "scheme:..." (RFC 3986 letters); empty when the text has none.
std::string UriScheme(std::string_view uri);
// "file:///abs/path" for a plain path: made absolute against the working folder, normalised,
// and every byte of it that a URI cannot carry literally percent-encoded.
std::string FileUri(const std::filesystem::path& path);
// A text that already is an address ("http://...", "file:/...", "jar:file://...") unchanged;
// anything else is taken as a file path and turned into a file URI.
std::string AbsoluteUri(std::string_view pathOrUri);

}  // namespace engine
