/*
 * Splits a request target into a plain path and a map of decoded values, and encodes text for the
 * opposite direction. parseTarget cuts at the first "?" and hands the rest to parseQuery, which
 * separates the pairs and only then has percentDecode treat each side. A refusal travels up as
 * nullopt, so a caller gets the whole target or nothing.
 */
#include "QueryString.h"

namespace accountd {

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            decoded.push_back(' ');
        } else if (c == '%') {
            // Both digits must be there: in "%41" i + 2 is 2, below the size of 3, while "%4"
            // stops here.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // "%2B" gives 2 * 16 + 11 = 43, a plus sign. The output is not scanned again, so
            // "%2526" ends as "%26".
            decoded.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            decoded.push_back(c);
        }
    }
    return decoded;
}

std::optional<std::map<std::string, std::string>> parseQuery(std::string_view query) {
    std::map<std::string, std::string> values;
    while (!query.empty()) {
        const auto end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty())
            continue;
        // Splitting before decoding keeps an encoded "&" or "=" inside its value. Only the first
        // "=" counts: "a=b=c" gives a the value "b=c". Without one, the whole pair is the key and
        // the value is empty.
        const auto equals = pair.find('=');
        auto key = percentDecode(pair.substr(0, equals));
        auto value = percentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        if (!key || !value || key->empty())
            return std::nullopt;
        // emplace does not overwrite, so second is false exactly when the key was already there.
        if (!values.emplace(std::move(*key), std::move(*value)).second)
            return std::nullopt;
    }
    return values;
}

std::optional<Target> parseTarget(std::string_view target) {
    const auto question = target.find('?');
    const std::string_view path = target.substr(0, question);
    // A fragment never reaches a server; one in the target means a value was not encoded.
    if (target.find('#') != std::string_view::npos)
        return std::nullopt;
    Target parsed;
    for (const char c : path)
        if (c == '%' || c == '+')
            return std::nullopt; // our paths are plain text
    parsed.path = std::string(path);
    if (question != std::string_view::npos) {
        auto values = parseQuery(target.substr(question + 1));
        if (!values)
            return std::nullopt;
        parsed.values = std::move(*values);
    }
    return parsed;
}

std::string percentEncode(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() * 3);
    for (const unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            encoded.push_back(static_cast<char>(c));
        } else {
            encoded.push_back('%');
            // The byte 0xE9 becomes "%E9". c is unsigned, which keeps the shifted index within 0
            // to 15.
            encoded.push_back(digits[c >> 4]);
            encoded.push_back(digits[c & 0xF]);
        }
    }
    return encoded;
}

} // namespace accountd
