#include "LanSearchEntry.h"

#include <QByteArray>

namespace {

template <std::size_t N> QString PrintableText(const char (&field)[N]) {
    const std::size_t length = qstrnlen(field, N);
    QString text;
    text.reserve(static_cast<qsizetype>(length));
    for (std::size_t i = 0; i < length; ++i) {
        const char c = field[i];
        if (c >= 0x21 && c <= 0x7e)
            text.append(QLatin1Char(c));
    }
    return text;
}

} // namespace

LanSearchRow ReadLanSearchEntry(const st_LanSearchInfo& entry) {
    return {PrintableText(entry.UID), PrintableText(entry.IP)};
}
