#pragma once

// Reads a camera's recording folder on a thread of its own and hands the recordings over in
// pieces, the first of them soon, so the list shows a long folder's first rows at once. The
// thread holds nothing of the window; it stops early when interruption is requested.

#include "record/RecordingList.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QThread>

class LocalListing : public QThread {
    Q_OBJECT
public:
    // Files per piece: small enough for the first rows to come quickly, large enough that the
    // window handles few of them.
    static constexpr int kPieceSize = 250;

    LocalListing(const QString& folder, const QDate& from, const QDate& toExclusive, int pieceSize);

signals:
    // One piece, in name order. The end of the listing is the thread's finished().
    void Piece(QList<record::RecordingFile> files);

protected:
    void run() override;

private:
    const QString m_folder;
    const QDate m_from;
    const QDate m_to;
    const int m_pieceSize;
};
