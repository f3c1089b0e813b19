#pragma once

// The local listings of the browser between their worker and the list: the pieces each listing
// has delivered, taken in the order the listings began, and what each piece means for the
// camera's rows. A relist after a repair is held until it is whole, so the rows change from
// marked to mended at once; a listing for a query fills the list piece by piece. A listing older
// than the last query is consumed without effect.

#include "record/RecordingList.h"

#include <QList>
#include <QString>

#include <memory>

class LocalListingQueue {
public:
    // What one listing has done so far; its worker adds pieces and marks the end.
    struct Listing {
        QString uid;
        int generation = 0;
        bool afterRepair = false;
        bool started = false;     // its first piece was taken
        bool interrupted = false; // it found a recording cut off
        QList<record::RecordingFile> held;
        QList<QList<record::RecordingFile>> arrived; // pieces not taken yet
        bool ended = false;                          // the worker is done

        void Deliver(QList<record::RecordingFile> files) { arrived.append(std::move(files)); }
        void End() { ended = true; }
    };

    // One thing for the window to do with a camera's rows.
    struct Step {
        enum class Kind { None, Piece, Listed };
        Kind kind = Kind::None;
        QString uid;
        bool replaceLocal = false;          // the camera's old local rows go first
        QList<record::RecordingFile> files; // to add after the camera's other local rows
        bool needsRepair = false;           // Listed: a recording of the query's listing was cut off
        bool afterRepair = false;           // Listed: the relist that follows a repair
    };

    // A new query: listings begun before it are dropped.
    void StartGeneration() { ++m_generation; }
    std::shared_ptr<Listing> Begin(const QString& uid, bool afterRepair);
    // The next step of the first listing, or None when it waits for its worker. Stale listings
    // are taken without a step.
    Step Take();
    // The first listing has something to take.
    bool HasWork() const;

private:
    Step TakePiece(Listing& listing, QList<record::RecordingFile> files) const;
    Step TakeEnd(Listing& listing) const;

    int m_generation = 0;
    QList<std::shared_ptr<Listing>> m_queue;
};
