#pragma once

// The SHA-256 digest of a whole file, read in large blocks (OpenSSL's digest, which uses the
// processor's SHA instructions where there are any).

#include <QByteArray>
#include <QString>

#include <optional>
#include <stop_token>

struct FileDigest {
    QByteArray sha256; // 32 bytes
    qint64 size = 0;

    QString Hex() const { return QString::fromLatin1(sha256.toHex()); }
};

// Empty when the file cannot be read or the stop was requested.
std::optional<FileDigest> DigestFile(const QString& path, std::stop_token stop = {});
