#pragma once

// Qt conversions of the records' text fields: Latin-1 for most records, the system's local 8-bit
// code page where a record says so (UTF-8 on Linux, the ANSI code page on Windows).

#include "Text.h"

#include <QByteArray>
#include <QString>

namespace records {

template <std::size_t N> QString Latin1Text(const char (&field)[N]) {
    const std::string_view text = TextOf(field);
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Characters outside Latin-1 become '?', as QString::toLatin1 does.
template <std::size_t N>
void SetLatin1Text(char (&field)[N], const QString& text, std::size_t maxBytes = N - 1) {
    const QByteArray bytes = text.toLatin1();
    SetText(field, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), maxBytes);
}

template <std::size_t N> QString Local8BitText(const char (&field)[N]) {
    const std::string_view text = TextOf(field);
    return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size()));
}

// The longest prefix of `text`, in whole characters, whose local 8-bit form fits `maxBytes`.
inline QByteArray Local8BitPrefix(const QString& text, std::size_t maxBytes) {
    QByteArray bytes = text.toLocal8Bit();
    if (static_cast<std::size_t>(bytes.size()) <= maxBytes)
        return bytes;
    // Drop whole characters (surrogate pairs together) until the encoded form fits; this works for
    // any local code page, multi-byte ones included.
    qsizetype length = text.size();
    while (length > 0 && static_cast<std::size_t>(bytes.size()) > maxBytes) {
        --length;
        if (length > 0 && text.at(length).isLowSurrogate() && text.at(length - 1).isHighSurrogate())
            --length;
        bytes = text.left(length).toLocal8Bit();
    }
    return bytes;
}

template <std::size_t N>
void SetLocal8BitText(char (&field)[N], const QString& text, std::size_t maxBytes = N - 1) {
    const QByteArray bytes = Local8BitPrefix(text, std::min(maxBytes, N));
    SetText(field, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), maxBytes);
}

} // namespace records
