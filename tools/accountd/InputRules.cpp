/*
 * Stateless checks of text from outside, plus one conversion to UTF-8. They work on bytes, so
 * every length limit counts bytes and not characters. The stricter checks build on the looser
 * ones: a new password must first be plausible, and a camera name must first be well-formed UTF-8.
 */
#include "InputRules.h"

namespace accountd {

namespace {
// Compares ranges itself so that the locale has no say; bytes from 0x80 up are never letters here.
bool isAsciiAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
// The unsigned parameter matters: as a signed char, 0xC3 would be -61 and count as a control
// character, which would refuse accented names.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
} // namespace

bool isValidEmail(std::string_view email) {
    if (email.empty() || email.size() > kMaxEmailBytes)
        return false;
    // Splits at the first "@". A second one lands in the domain and is refused there.
    const auto at = email.find('@');
    if (at == 0 || at == std::string_view::npos)
        return false;
    for (const unsigned char c : email.substr(0, at))
        if (!isAsciiAlnum(c) && c != '_' && c != '.' && c != '-')
            return false;
    const std::string_view domain = email.substr(at + 1);
    const auto lastDot = domain.rfind('.');
    // Refuses a domain without a dot, as in "a@host", and one that ends in a dot.
    if (lastDot == std::string_view::npos || lastDot + 1 == domain.size())
        return false;
    for (const unsigned char c : domain.substr(lastDot + 1))
        if (!isAsciiAlnum(c))
            return false;
    // Every label before the last one: one or more letters, digits or "-".
    std::size_t labelLength = 0;
    // The range includes the last dot, so that dot also checks the label before it. For "a@x..org"
    // it is "x..": the second dot finds a length of 0 and the address is refused.
    for (const unsigned char c : domain.substr(0, lastDot + 1)) {
        if (c == '.') {
            if (labelLength == 0)
                return false;
            labelLength = 0;
        } else if (isAsciiAlnum(c) || c == '-') {
            ++labelLength;
        } else {
            return false;
        }
    }
    return true;
}

// Sets no minimum beyond one byte; isValidNewPassword adds that. A zero byte is refused because
// code that reads the password as a C string would stop there.
bool isPlausiblePassword(std::string_view password) {
    return !password.empty() && password.size() <= kMaxPasswordBytes && password.find('\0') == std::string_view::npos;
}

bool isValidNewPassword(std::string_view password) {
    return isPlausiblePassword(password) && password.size() >= kMinPasswordBytes;
}

bool isValidUid(std::string_view uid) {
    if (uid.empty() || uid.size() > kMaxUidBytes)
        return false;
    for (const unsigned char c : uid)
        if (!isAsciiAlnum(c) && c != '-' && c != '_')
            return false;
    return true;
}

// Decodes each character to check its value as well as its form. C3 A9 starts as 0x03 and becomes
// (0x03 << 6) | 0x29 = 0xE9, which is "é".
bool isWellFormedUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length;
        uint32_t code;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            // A continuation byte without a lead byte, or a byte from 0xF8 up.
            return false;
        }
        // The sequence is cut off by the end of the text; this also keeps the loop below within
        // it.
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length, to refuse longer forms than needed: C0 AF decodes to 0x2F,
        // below the 0x80 that two bytes must reach. Surrogates and values above 0x10FFFF are
        // refused too.
        const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// An empty name passes. Looking for controls byte by byte works because all bytes of a multi-byte
// character are 0x80 or more.
bool isValidCameraName(std::string_view name) {
    if (name.size() > kMaxCameraNameBytes || !isWellFormedUtf8(name))
        return false;
    for (const unsigned char c : name)
        if (isControl(c))
            return false;
    return true;
}

// May be empty and need not be UTF-8; only its length and control characters count.
bool isValidCameraPassword(std::string_view password) {
    if (password.size() > kMaxCameraPasswordBytes)
        return false;
    for (const unsigned char c : password)
        if (isControl(c))
            return false;
    return true;
}

// Text that is already well-formed UTF-8 stays as it is, even if it was meant as Latin-1.
// Otherwise each byte is taken as one Latin-1 character, so the result is well-formed for any
// input.
std::string toUtf8FromUtf8OrLatin1(std::string_view text) {
    if (isWellFormedUtf8(text))
        return std::string(text);
    std::string utf8;
    utf8.reserve(text.size() * 2);
    for (const unsigned char c : text) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else {
            // Latin-1 codes equal the Unicode ones, so two bytes are enough: 0xE9 becomes 0xC0 | 3
            // = C3 and 0x80 | 0x29 = A9.
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

} // namespace accountd
