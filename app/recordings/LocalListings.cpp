#include "LocalListings.h"

#include <QElapsedTimer>

LocalListings::LocalListings(QObject* parent) : QObject(parent) {
    m_drain.setSingleShot(true);
    m_drain.setInterval(0);
    connect(&m_drain, &QTimer::timeout, this, &LocalListings::Drain);
}

LocalListings::~LocalListings() {
    StopReaders();
}

void LocalListings::List(const QString& uid, const QString& folder, const QueryRange& range, bool afterRepair,
                         int pieceSize) {
    const std::shared_ptr<LocalListingQueue::Listing> listing = m_queue.Begin(uid, afterRepair);
    auto* reader = new LocalListing(folder, range.start, range.end, pieceSize);
    m_readers.removeAll(nullptr);
    m_readers.append(reader);
    // A reader faster than the window takes its pieces would otherwise have them all handled in
    // one go by the event loop.
    connect(reader, &LocalListing::Piece, this, [this, listing](QList<record::RecordingFile> files) {
        listing->Deliver(std::move(files));
        m_drain.start();
    });
    connect(reader, &QThread::finished, reader, &QObject::deleteLater);
    connect(reader, &QThread::finished, this, [this, listing] {
        listing->End();
        m_drain.start();
    });
    reader->start();
}

void LocalListings::NewQuery() {
    // What they read would be dropped anyway: they need not read on.
    StopReaders();
    m_queue.StartGeneration();
}

void LocalListings::StopReaders() {
    for (const QPointer<LocalListing>& reader : std::as_const(m_readers)) {
        if (reader) {
            reader->requestInterruption();
        }
    }
}

void LocalListings::Drain() {
    QElapsedTimer spent;
    spent.start();
    m_readers.removeAll(nullptr);
    while (spent.elapsed() < kTurnMs) {
        const LocalListingQueue::Step step = m_queue.Take();
        if (step.kind == LocalListingQueue::Step::Kind::None) {
            break; // the first reading's next piece is still being read
        }
        emit StepReady(step);
    }
    // Readings are taken in the order they began; a later one waits for the first to end.
    if (m_queue.HasWork()) {
        m_drain.start();
    }
}
