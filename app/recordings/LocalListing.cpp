#include "LocalListing.h"

LocalListing::LocalListing(const QString& folder, const QDate& from, const QDate& toExclusive, int pieceSize)
    : m_folder(folder), m_from(from), m_to(toExclusive), m_pieceSize(pieceSize) {}

void LocalListing::run() {
    record::ListRecordingsInPieces(m_folder, m_from, m_to, m_pieceSize, [this](QList<record::RecordingFile> files) {
        if (isInterruptionRequested()) {
            return false;
        }
        emit Piece(std::move(files));
        return true;
    });
}
