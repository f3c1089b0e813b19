/*
 * Turns a camera's settings into a JSON document and back, and replaces a file on disk in one
 * step. Both directions walk the same record list through one visitor template, so a record's key
 * and its member are paired in a single place. Fixed-size records travel as hex of their raw
 * memory; the clock offset, device name and password are ordinary JSON values. Parsing fills a
 * copy and hands it over at the end, and writing goes through a temporary file, so a failure in
 * either leaves the earlier content in place.
 */
#include "SettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace camsim {
namespace {

// ParseSettings accepts this number alone, so raising it makes files already written with 1 fail
// to load.
constexpr int kFormatVersion = 1;

// Calls `visit(name, record)` for every fixed-size record of the state, in file order.
template <class State, class Visit> void VisitRecords(State& s, Visit&& visit) {
    // The names are the keys in stored files: after a rename the old key is no longer found and
    // the record silently keeps its default.
    visit("company", s.company);
    visit("model", s.model);
    visit("attribute", s.attribute);
    visit("display", s.display);
    visit("quality", s.quality);
    visit("videoMode", s.videoMode);
    visit("environment", s.environment);
    visit("streamCtrl", s.streamCtrl);
    visit("timeMode", s.timeMode);
    visit("ntp", s.ntp);
    visit("wifi", s.wifi);
    visit("net", s.net);
    visit("alarm", s.alarm);
    visit("email", s.email);
    visit("motion", s.motion);
    visit("schedule", s.schedule);
    visit("dropbox", s.dropbox);
}

// Two digits per byte, so a 4-byte record becomes 8 characters. The bytes are the host's memory
// layout, byte order included.
QString Hex(const void* data, std::size_t size) {
    return QString::fromLatin1(
        QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)).toHex());
}

} // namespace

QByteArray SerializeSettings(const SettingsState& state) {
    QJsonObject records;
    VisitRecords(state, [&](const char* name, const auto& record) {
        records.insert(QLatin1String(name), Hex(&record, sizeof(record)));
    });
    QJsonArray wifiList;
    for (const SWifiAp& ap : state.wifiList)
        wifiList.append(Hex(&ap, sizeof(ap)));

    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormatVersion);
    root.insert(QStringLiteral("records"), records);
    root.insert(QStringLiteral("wifiList"), wifiList);
    // The cast picks one QJsonValue constructor; where int64_t is long, the call would be
    // ambiguous without it.
    root.insert(QStringLiteral("clockOffsetSeconds"), static_cast<qint64>(state.clockOffsetSeconds));
    root.insert(QStringLiteral("deviceName"),
                QString::fromUtf8(state.deviceName.data(), static_cast<qsizetype>(state.deviceName.size())));
    // Latin-1 maps each byte to one character, so bytes that are not valid UTF-8 also survive the
    // round trip.
    root.insert(QStringLiteral("password"),
                QString::fromLatin1(state.password.data(), static_cast<qsizetype>(state.password.size())));
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ParseSettings(const QByteArray& document, SettingsState& state, QString& error) {
    QJsonParseError parseError{};
    const QJsonDocument json = QJsonDocument::fromJson(document, &parseError);
    if (json.isNull() || !json.isObject()) {
        error = QStringLiteral("not a JSON object: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonObject root = json.object();
    // A missing or non-numeric format reads as 0 and is refused as well.
    if (root.value(QStringLiteral("format")).toInt() != kFormatVersion) {
        error =
            QStringLiteral("unknown settings format %1").arg(root.value(QStringLiteral("format")).toInt());
        return false;
    }

    // Starting from the caller's values is what lets an absent or ill-sized record keep what it
    // had.
    SettingsState loaded = state;
    const QJsonObject records = root.value(QStringLiteral("records")).toObject();
    VisitRecords(loaded, [&](const char* name, auto& record) {
        const QJsonValue value = records.value(QLatin1String(name));
        if (value.isUndefined())
            return;
        // A value that is not a string gives no bytes, and fromHex skips characters that are not
        // hex digits, so such damage shows up as a wrong length below.
        const QByteArray bytes = QByteArray::fromHex(value.toString().toLatin1());
        if (static_cast<std::size_t>(bytes.size()) != sizeof(record)) {
            std::fprintf(stderr,
                         "camsim: settings record \"%s\" has %lld bytes instead of %zu; default kept\n", name,
                         static_cast<long long>(bytes.size()), sizeof(record));
            return;
        }
        std::memcpy(&record, bytes.constData(), sizeof(record));
    });

    if (root.contains(QStringLiteral("wifiList"))) {
        // A list in the document replaces the old one even when it is empty; entries of the wrong
        // size or beyond the maximum are dropped without a message.
        loaded.wifiList.clear();
        for (const QJsonValue& value : root.value(QStringLiteral("wifiList")).toArray()) {
            const QByteArray bytes = QByteArray::fromHex(value.toString().toLatin1());
            if (bytes.size() != sizeof(SWifiAp) || loaded.wifiList.size() >= records::kWifiListMaxEntries)
                continue;
            SWifiAp ap;
            std::memcpy(&ap, bytes.constData(), sizeof(ap));
            loaded.wifiList.push_back(ap);
        }
    }
    if (root.contains(QStringLiteral("clockOffsetSeconds")))
        loaded.clockOffsetSeconds = root.value(QStringLiteral("clockOffsetSeconds")).toInteger();
    if (root.contains(QStringLiteral("deviceName")))
        loaded.deviceName = root.value(QStringLiteral("deviceName")).toString().toStdString();
    if (root.contains(QStringLiteral("password")))
        loaded.password = root.value(QStringLiteral("password")).toString().toLatin1().toStdString();

    state = std::move(loaded);
    return true;
}

bool WriteFileAtomically(const QString& path, const QByteArray& content, QString& error) {
    const QFileInfo target(path);
    // The temporary file sits in the target's directory because rename cannot cross file systems.
    // mkstemp replaces the X characters in this buffer, which then holds the real name for rename
    // and unlink.
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QLatin1String("/.") + target.fileName() +
                                             QLatin1String(".XXXXXX"));
    const int fd = ::mkstemp(temporary.data()); // created with mode 0600
    if (fd < 0) {
        error = QStringLiteral("cannot create a temporary file in %1: %2")
                    .arg(target.absolutePath(), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    qsizetype written = 0;
    bool ok = true;
    // write may take fewer bytes than offered, so each round continues at the count reached; an
    // interrupted call is simply repeated.
    while (ok && written < content.size()) {
        const ssize_t n =
            ::write(fd, content.constData() + written, static_cast<size_t>(content.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        written += ok ? n : 0;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    ok = ok && ::fsync(fd) == 0;
    const int savedErrno = errno;
    // close stands first so that the descriptor is released even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    error = QStringLiteral("cannot write %1: %2")
                .arg(path, QString::fromLocal8Bit(std::strerror(ok ? errno : savedErrno)));
    ::unlink(temporary.constData());
    return false;
}

} // namespace camsim
