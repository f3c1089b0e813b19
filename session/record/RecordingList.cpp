#include "RecordingList.h"

#include "OpenRecordings.h"
#include "RecordingRepair.h"

#include <QDir>

namespace record {

namespace {
constexpr int kStampDigits = 14;
const QString kStampFormat = QStringLiteral("yyyyMMddhhmmss");
} // namespace

QString RecordingFileName(const QDateTime& opened) {
    return opened.toString(kStampFormat) + QStringLiteral(".avi");
}

QDateTime RecordingStart(const QString& fileName) {
    if (fileName.size() != kStampDigits + 4 || !fileName.endsWith(QStringLiteral(".avi"), Qt::CaseInsensitive)) {
        return {};
    }
    const QStringView stamp = QStringView(fileName).left(kStampDigits);
    for (const QChar c : stamp) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return {};
        }
    }
    return QDateTime::fromString(stamp.toString(), kStampFormat);
}

QList<RecordingFile> ListRecordings(const QString& folder, const QDate& from, const QDate& toExclusive) {
    QList<RecordingFile> files;
    const QDir dir(folder);
    if (!dir.exists()) {
        return files;
    }
    const QStringList names = dir.entryList({QStringLiteral("*.avi")}, QDir::Files | QDir::Hidden,
                                            QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        const QDateTime start = RecordingStart(name);
        if (!start.isValid() || start.date() < from || start.date() >= toExclusive) {
            continue;
        }
        RecordingFile file;
        file.path = folder + QLatin1Char('/') + name;
        file.start = start;
        if (OpenRecordings::IsOpen(file.path)) {
            file.state = RecordingState::Recording;
        } else if (!IsCompleteAvi(file.path)) {
            file.state = RecordingState::Interrupted;
        }
        files.append(file);
    }
    return files;
}

} // namespace record
