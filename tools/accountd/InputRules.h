#pragma once

// Limits on every value a request carries. The client sends account names, e-mail addresses,
// passwords and UIDs as Latin-1 and camera names as UTF-8, each percent-encoded.

#include <cstddef>
#include <string>
#include <string_view>

namespace accountd {

inline constexpr std::size_t kMaxTargetBytes = 4096;   // path and query of one request
inline constexpr std::size_t kMaxEmailBytes = 254;
inline constexpr std::size_t kMinPasswordBytes = 6;
inline constexpr std::size_t kMaxPasswordBytes = 128;
inline constexpr std::size_t kMaxCameraNameBytes = 256;
inline constexpr std::size_t kMaxCameraPasswordBytes = 256;
inline constexpr std::size_t kMaxUidBytes = 64;
inline constexpr std::size_t kMaxCameras = 999;

// The address rule of the registration form: letters, digits, "_", "." and "-" before the "@";
// dot-separated labels of letters, digits and "-" after it, the last of letters and digits.
bool isValidEmail(std::string_view email);
// Any bytes but NUL, kMinPasswordBytes..kMaxPasswordBytes long.
bool isValidNewPassword(std::string_view password);
// Worth a hash comparison at all (not empty, not absurdly long, no NUL).
bool isPlausiblePassword(std::string_view password);
// Letters, digits, "-" and "_", 1..kMaxUidBytes.
bool isValidUid(std::string_view uid);
// Well-formed UTF-8 without control characters, at most kMaxCameraNameBytes.
bool isValidCameraName(std::string_view name);
// At most kMaxCameraPasswordBytes, no control characters.
bool isValidCameraPassword(std::string_view password);

bool isWellFormedUtf8(std::string_view text);
// Text that is well-formed UTF-8 stays as it is; anything else is read as Latin-1 (how the
// client encodes camera passwords) and converted, so that the XML answer carries it back intact.
std::string toUtf8FromUtf8OrLatin1(std::string_view text);

} // namespace accountd
