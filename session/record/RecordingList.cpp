/*
 * Turns opening times into file names and back, and lists a folder's recordings by that rule. The
 * listing reads the names once, keeps those whose start day lies in the range, and only for these
 * looks at the file itself to set its state. ListRecordings is the piecewise listing with a piece
 * size that is never reached.
 */
#include "RecordingList.h"

#include "OpenRecordings.h"
#include "RecordingRepair.h"

#include <QDir>

#include <limits>
#include <utility>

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
    // Read field by field: the format parser costs more than the disk for a folder of thousands.
    const auto number = [&stamp](int at, int digits) {
        // For "20240305140709.avi", number(4, 2) goes from 0 to 0 to 3, so the fields give 5 March
        // 2024, 14:07:09. The check above has left only ASCII digits, which the subtraction relies
        // on.
        int value = 0;
        for (int i = at; i < at + digits; ++i) {
            value = value * 10 + (stamp[i].unicode() - '0');
        }
        return value;
    };
    const QDate date(number(0, 4), number(4, 2), number(6, 2));
    const QTime time(number(8, 2), number(10, 2), number(12, 2));
    // Fourteen digits need not be a time: month 13 or 30 February ends here.
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time);
}

QList<RecordingFile> ListRecordings(const QString& folder, const QDate& from, const QDate& toExclusive) {
    QList<RecordingFile> files;
    ListRecordingsInPieces(folder, from, toExclusive, std::numeric_limits<int>::max(), [&files](QList<RecordingFile> piece) {
        files += std::move(piece);
        return true;
    });
    return files;
}

void ListRecordingsInPieces(const QString& folder, const QDate& from, const QDate& toExclusive, int pieceSize,
                            const std::function<bool(QList<RecordingFile>)>& take) {
    const QDir dir(folder);
    if (!dir.exists()) {
        return;
    }
    const QStringList names = dir.entryList({QStringLiteral("*.avi")}, QDir::Files | QDir::Hidden,
                                            QDir::Name | QDir::IgnoreCase);
    QList<RecordingFile> piece;
    for (const QString& name : names) {
        const QDateTime start = RecordingStart(name);
        if (!start.isValid() || start.date() < from || start.date() >= toExclusive) {
            continue;
        }
        RecordingFile file;
        file.path = folder + QLatin1Char('/') + name;
        file.start = start;
        // This has to come before the AVI check: a file still being written has no index yet and
        // would be taken for interrupted.
        if (OpenRecordings::IsOpen(file.path)) {
            file.state = RecordingState::Recording;
        } else if (!IsCompleteAvi(file.path)) {
            file.state = RecordingState::Interrupted;
        }
        piece.append(file);
        if (piece.size() >= pieceSize) {
            // The exchange leaves an empty list behind, so the next piece starts afresh.
            if (!take(std::exchange(piece, {}))) {
                return;
            }
        }
    }
    if (!piece.isEmpty()) {
        take(std::move(piece));
    }
}

} // namespace record
