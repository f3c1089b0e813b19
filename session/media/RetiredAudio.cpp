#include "RetiredAudio.h"

#include <QObject>

#include <deque>
#include <mutex>

namespace media {
namespace {

constexpr std::size_t kKept = 8;

struct Retired {
    std::mutex lock;
    std::deque<std::unique_ptr<QObject>> objects;
};

Retired& TheRetired() {
    // Never destroyed: deleting the last ones at exit would reopen the race this avoids.
    static Retired* retired = new Retired;
    return *retired;
}

} // namespace

void RetireAudio(std::unique_ptr<QObject> stopped) {
    if (!stopped) {
        return;
    }
    std::unique_ptr<QObject> oldest;
    {
        Retired& retired = TheRetired();
        std::lock_guard lock(retired.lock);
        retired.objects.push_back(std::move(stopped));
        if (retired.objects.size() > kKept) {
            oldest = std::move(retired.objects.front());
            retired.objects.pop_front();
        }
    }
    // Deleted outside the lock; its stream has been closed for a long while.
}

} // namespace media
