/*
 * Keeps a numbered array of camera entries in a QSettings object, with the number of groups stored
 * beside them. Read, Save and Delete each start from that count and find entries by key, never by
 * a remembered position, because a deletion renumbers the groups. Passwords are decoded on the way
 * into an Entry and encoded on the way out. The count and the groups must change together, or
 * entries would vanish or empty ones appear.
 */
#include "RtspCameraList.h"

#include "AppLog.h"
#include "PasswordForm.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

namespace {

const QString kGroups = QStringLiteral("rtsp_groups");
const QString kKey = QStringLiteral("key");
const QString kName = QStringLiteral("name");
const QString kUrl = QStringLiteral("url");
const QString kUser = QStringLiteral("user");
const QString kPassword = QStringLiteral("password");
const QString kTransport = QStringLiteral("transport");

QString GroupName(int index) {
    return QStringLiteral("rtsp%1").arg(index);
}

int Count(QSettings& settings) {
    // A missing or non-numeric count gives 0, -3 becomes 0 and 5000 becomes 998, so a damaged file
    // cannot send the loops over the groups out of range.
    return std::clamp(settings.value(kGroups, 0).toInt(), 0, RtspCameraList::kMaxCameras);
}

// The keys are relative, so the caller must have entered the entry's group first; the same holds
// for ReadGroup.
void Write(QSettings& settings, const RtspCameraList::Entry& entry) {
    settings.setValue(kKey, entry.key);
    settings.setValue(kName, entry.name);
    settings.setValue(kUrl, entry.address.url);
    settings.setValue(kUser, entry.address.user);
    settings.setValue(kPassword, PasswordForm::Encode(entry.address.password));
    settings.setValue(kTransport, entry.address.udp ? QStringLiteral("udp") : QStringLiteral("tcp"));
}

RtspCameraList::Entry ReadGroup(QSettings& settings) {
    RtspCameraList::Entry entry;
    entry.key = settings.value(kKey).toString();
    entry.name = settings.value(kName).toString();
    entry.address.url = settings.value(kUrl).toString();
    entry.address.user = settings.value(kUser).toString();
    entry.address.password = PasswordForm::Decode(settings.value(kPassword).toString());
    // Any text other than "udp", a missing one included, leaves udp false.
    entry.address.udp = settings.value(kTransport).toString() == QLatin1String("udp");
    return entry;
}

} // namespace

namespace RtspCameraList {

QList<Entry> Read(QSettings& settings) {
    QList<Entry> entries;
    const int count = Count(settings);
    for (int i = 0; i < count; ++i) {
        settings.beginGroup(GroupName(i));
        Entry entry = ReadGroup(settings);
        settings.endGroup();
        // The stored URL went through the same rules when it was added; one edited by hand may not.
        rtsp::RtspAddress checked;
        // The stored credentials go in before the parse and the transport after it, so the stored
        // transport has the last word.
        checked.user = entry.address.user;
        checked.password = entry.address.password;
        if (!IsRtspKey(entry.key) || rtsp::ParseRtspUrl(entry.address.url, &checked) != rtsp::AddressProblem::None) {
            g_appLog.Warn("RTSP camera %d of the list is unreadable (key %s, address %s); left out.", i,
                          qPrintable(entry.key), qPrintable(rtsp::ShownUrl(entry.address.url)));
            // The skipped group stays in the file and keeps its number, so a position in the
            // returned list need not equal the group's index.
            continue;
        }
        checked.udp = entry.address.udp;
        entry.address = checked;
        entries.push_back(entry);
    }
    return entries;
}

void Save(QSettings& settings, const Entry& entry) {
    const int count = Count(settings);
    for (int i = 0; i < count; ++i) {
        settings.beginGroup(GroupName(i));
        // Only the key is compared, so an entry that Read leaves out because of its URL can still
        // be found and overwritten here.
        const bool found = settings.value(kKey).toString() == entry.key;
        if (found)
            Write(settings, entry);
        settings.endGroup();
        if (found)
            return;
    }
    // The limit is tested after the search, so a full list still accepts changes to the entries it
    // holds.
    if (count >= kMaxCameras) {
        g_appLog.Warn("The list already holds %d RTSP cameras; %s is not kept.", count, qPrintable(entry.key));
        return;
    }
    // Groups count from 0, so the old count is the next free number: with three entries the new
    // one becomes "rtsp3" and the count 4.
    settings.beginGroup(GroupName(count));
    Write(settings, entry);
    settings.endGroup();
    settings.setValue(kGroups, count + 1);
}

bool Delete(QSettings& settings, const QString& key) {
    const int count = Count(settings);
    int index = -1;
    for (int i = 0; i < count && index < 0; ++i) {
        if (settings.value(GroupName(i) + QLatin1Char('/') + kKey).toString() == key)
            index = i;
    }
    if (index < 0)
        return false;
    // Each group above takes the place of the one below it; stored passwords move as they are.
    const QStringList keys{kKey, kName, kUrl, kUser, kPassword, kTransport};
    // With four groups and index 1, group 2 is copied to 1 and 3 to 2; "rtsp3" is then a duplicate
    // and is removed, and the count becomes 3. Going upwards matters, as each group must be copied
    // before it is overwritten.
    for (int i = index; i + 1 < count; ++i) {
        for (const QString& name : keys) {
            settings.setValue(GroupName(i) + QLatin1Char('/') + name,
                              settings.value(GroupName(i + 1) + QLatin1Char('/') + name));
        }
    }
    settings.remove(GroupName(count - 1));
    settings.setValue(kGroups, count - 1);
    // The deletion is written out at once, whereas Save leaves the moment of writing to QSettings.
    settings.sync();
    g_appLog.Info("Deleted RTSP camera %s.", qPrintable(key));
    return true;
}

QString NewKey() {
    const quint64 random = QRandomGenerator::system()->generate64();
    // Padding with zeros to 16 digits keeps small numbers valid: 0x1f gives
    // "rtsp-000000000000001f", which IsRtspKey accepts, while "rtsp-1f" would fail its fixed
    // length.
    return QStringLiteral("rtsp-%1").arg(random, 16, 16, QLatin1Char('0'));
}

bool IsRtspKey(const QString& key) {
    static const QRegularExpression pattern(QStringLiteral("^rtsp-[0-9a-f]{16}$"));
    return pattern.match(key).hasMatch();
}

} // namespace RtspCameraList
