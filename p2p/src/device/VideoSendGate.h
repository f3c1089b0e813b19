#pragma once

// Decides for each video frame whether it is sent or dropped, so that a client whose link cannot
// keep up stays live instead of falling behind: once the bytes waiting to be sent exceed the
// limit, frames are dropped until a key frame arrives with the backlog below the limit again.
// Dropping only up to a key frame keeps what the client gets decodable.

#include <cstdint>

namespace p2p {

class VideoSendGate {
public:
    bool admit(bool keyFrame, uint64_t backlogBytes, uint64_t limitBytes) {
        if (backlogBytes > limitBytes) {
            waitingForKey_ = true;
            return false;
        }
        if (waitingForKey_ && !keyFrame)
            return false;
        waitingForKey_ = false;
        return true;
    }

private:
    bool waitingForKey_ = false;
};

} // namespace p2p
