#include "AccountReply.h"

#include <QString>
#include <QXmlStreamReader>

namespace AccountReply {

namespace {

// Moves to the top element; false when there is none or it is not "root".
bool EnterRoot(QXmlStreamReader& reader) {
    if (!reader.readNextStartElement()) {
        return false;
    }
    return reader.name() == QLatin1String("root");
}

// Reads to the end of the document; true when it is well-formed.
bool ReadToEnd(QXmlStreamReader& reader) {
    while (!reader.atEnd()) {
        reader.readNext();
    }
    return !reader.hasError();
}

} // namespace

int ParseResult(const QByteArray& body, const char* element) {
    QXmlStreamReader reader(body);
    if (!EnterRoot(reader)) {
        return kFailed;
    }
    bool found = false;
    int code = kFailed;
    while (reader.readNextStartElement()) {
        if (!found && reader.name() == QLatin1String(element)) {
            const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            bool ok = false;
            const int value = text.trimmed().toInt(&ok, 10);
            if (ok) {
                code = value;
                found = true;
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    if (!ReadToEnd(reader) || !found) {
        return kFailed;
    }
    return code;
}

DeviceListOutcome ParseDeviceList(const QByteArray& body, DeviceAttribute* records, int capacity) {
    DeviceListOutcome outcome;
    QXmlStreamReader reader(body);
    if (!EnterRoot(reader)) {
        outcome.count = kFailed;
        return outcome;
    }
    QString name;
    QString uid;
    QString password;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("device")) {
            reader.skipCurrentElement();
            continue;
        }
        if (outcome.count >= capacity) {
            ++outcome.dropped;
            reader.skipCurrentElement();
            continue;
        }
        name.clear();
        uid.clear();
        password.clear();
        while (reader.readNextStartElement()) {
            const auto field = reader.name();
            QString* target = field == QLatin1String("deviceName")  ? &name
                              : field == QLatin1String("deviceUID") ? &uid
                              : field == QLatin1String("devicePwd") ? &password
                                                                    : nullptr;
            if (target) {
                *target = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                reader.skipCurrentElement();
            }
        }
        if (reader.hasError()) {
            break;
        }
        if (uid.isEmpty()) {
            ++outcome.skipped;
            continue;
        }
        FillDeviceAttribute(records[outcome.count], name, CameraUid(uid), CameraPassword(password));
        ++outcome.count;
    }
    if (!ReadToEnd(reader)) {
        outcome.count = kFailed;
    }
    return outcome;
}

} // namespace AccountReply
