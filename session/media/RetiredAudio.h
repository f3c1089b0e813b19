#pragma once

// Stopped audio sinks and sources are kept for a while before they are deleted. The toolkit's
// PulseAudio back end can still run a stream callback on a sink or source just after stop(); when
// the object was deleted at once that callback signalled a freed object and the process crashed
// now and then. The newest few retired objects stay alive; an older one is deleted once it has
// been stopped for several playbacks, long after its stream went quiet.

#include <memory>

class QObject;

namespace media {

// Takes a stopped QAudioSink or QAudioSource; safe from any thread.
void RetireAudio(std::unique_ptr<QObject> stopped);

} // namespace media
