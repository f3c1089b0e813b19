#pragma once

// The browser's readings of its cameras' recording folders: each on a worker of its own, their
// pieces taken a few milliseconds' worth per turn of the event loop, in the order the readings
// began (LocalListingQueue), and handed on as steps for the camera's rows. A reading begun before
// the last query is asked to stop and gives no step.

#include "LocalListing.h"
#include "LocalListingQueue.h"
#include "QueryRange.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class LocalListings : public QObject {
    Q_OBJECT
public:
    // The event loop's turn the steps may take at most, so that a long folder never freezes the
    // window.
    static constexpr qint64 kTurnMs = 8;

    explicit LocalListings(QObject* parent = nullptr);
    ~LocalListings() override; // running readers are asked to stop

    // Reads the folder's recordings of the range on a worker; steps follow.
    void List(const QString& uid, const QString& folder, const QueryRange& range, bool afterRepair,
              int pieceSize = LocalListing::kPieceSize);
    // A new query: the readings begun so far are asked to stop, and what they read is dropped.
    void NewQuery();

signals:
    // The next thing to do with a camera's rows: a piece, or the end of a reading (Listed).
    void StepReady(const LocalListingQueue::Step& step);

private:
    void Drain();
    void StopReaders();

    QList<QPointer<LocalListing>> m_readers; // running
    LocalListingQueue m_queue;               // pieces and ends still to take
    QTimer m_drain;
};
