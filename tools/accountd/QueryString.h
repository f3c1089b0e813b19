#pragma once

// The request target as the client sends it: a path and a query of key=value pairs, each
// percent-encoded. Decoding is strict: a malformed escape or a repeated key refuses the whole
// query, so that no value can smuggle in another.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace accountd {

struct Target {
    std::string path;                          // decoded
    std::map<std::string, std::string> values; // decoded; each key once
};

// "+" reads as a space (form encoding); "%2B" is a plus sign.
std::optional<std::string> percentDecode(std::string_view text);
std::optional<std::map<std::string, std::string>> parseQuery(std::string_view query);
std::optional<Target> parseTarget(std::string_view target);
// Every byte but unreserved characters as %XX.
std::string percentEncode(std::string_view text);

} // namespace accountd
