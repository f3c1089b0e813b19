#include "LocalListingQueue.h"

#include <algorithm>
#include <utility>

std::shared_ptr<LocalListingQueue::Listing> LocalListingQueue::Begin(const QString& uid, bool afterRepair) {
    auto listing = std::make_shared<Listing>();
    listing->uid = uid;
    listing->generation = m_generation;
    listing->afterRepair = afterRepair;
    m_queue.append(listing);
    return listing;
}

bool LocalListingQueue::HasWork() const {
    return !m_queue.isEmpty() && (!m_queue.front()->arrived.isEmpty() || m_queue.front()->ended);
}

LocalListingQueue::Step LocalListingQueue::Take() {
    while (HasWork()) {
        const std::shared_ptr<Listing> listing = m_queue.front();
        const bool stale = listing->generation != m_generation;
        Step step;
        if (!listing->arrived.isEmpty()) {
            QList<record::RecordingFile> files = listing->arrived.takeFirst();
            if (!stale) {
                step = TakePiece(*listing, std::move(files));
            }
        } else {
            m_queue.removeFirst();
            if (!stale) {
                step = TakeEnd(*listing);
            }
        }
        if (step.kind != Step::Kind::None) {
            return step;
        }
    }
    return {};
}

LocalListingQueue::Step LocalListingQueue::TakePiece(Listing& listing,
                                                     QList<record::RecordingFile> files) const {
    listing.interrupted =
        listing.interrupted || std::any_of(files.cbegin(), files.cend(), [](const auto& file) {
            return file.state == record::RecordingState::Interrupted;
        });
    Step step;
    step.kind = Step::Kind::Piece;
    step.uid = listing.uid;
    if (listing.afterRepair) {
        listing.held += std::move(files);
        return step;
    }
    step.replaceLocal = !listing.started;
    listing.started = true;
    step.files = std::move(files);
    return step;
}

LocalListingQueue::Step LocalListingQueue::TakeEnd(Listing& listing) const {
    Step step;
    step.kind = Step::Kind::Listed;
    step.uid = listing.uid;
    step.afterRepair = listing.afterRepair;
    // A listing with no file at all still clears the rows of the one before.
    if (listing.afterRepair || !listing.started) {
        step.replaceLocal = true;
        step.files = std::exchange(listing.held, {});
    }
    // A file the repair could not mend stays marked; it is not tried again until the next query.
    step.needsRepair = listing.interrupted && !listing.afterRepair;
    return step;
}
