#include "TileHealth.h"

#include "FrameThread.h"
#include "Linkvane.h"
#include "SessionThread.h"

#include "p2p/P2PClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace liveview {

namespace {

QString Text(const char* source) {
    return QCoreApplication::translate("VideoWidget", source);
}

double Clock() {
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

HealthSample SampleHealth(Linkvane& session, const QString& uid) {
    HealthSample sample;
    sample.seconds = Clock();
    // An RTSP camera has no P2P session to report on (and asking would log each time).
    if (SessionThread* thread = session.GetRtspCamera(uid) ? nullptr : session.GetSession(uid)) {
        const int sessionId = thread->SessionId();
        P2PSessionStats stats{};
        if (sessionId >= 0 && P2P_Session_Get_Stats(sessionId, &stats) == 0) {
            sample.valid = true;
            sample.path = stats.Path;
            sample.bytesReceived = stats.BytesReceived;
            const uint32_t channels = qMin<uint32_t>(stats.ChannelCount, P2P_MAX_CHANNELS_PER_SESSION);
            for (uint32_t i = 0; i < channels; ++i) {
                const P2PChannelStats& channel = stats.Channels[i];
                sample.framesReceived += channel.VideoFramesReceived;
                sample.droppedQueueFull += channel.VideoDroppedQueueFull;
                sample.droppedTooLarge += channel.VideoDroppedTooLarge;
                sample.senderGaps += channel.VideoFrameNumberGaps;
            }
        }
    }
    if (FrameThread* frames = session.GetFrame(uid)) {
        const FrameThreadStats stats = frames->Stats();
        sample.valid = true;
        sample.lostParts = stats.framesIncomplete;
        sample.displayBusy = stats.picturesDroppedBusy;
        sample.picturesDecoded = stats.picturesDecoded;
        sample.picturesShown = stats.picturesConverted;
        sample.decodeNanoseconds = stats.decodeNanoseconds;
    }
    return sample;
}

QStringList HealthLines(const HealthSample& earlier, const HealthSample& later) {
    QStringList lines;
    if (!later.valid) {
        lines << Text("No connection");
        return lines;
    }
    const QString path = later.path == P2P_PATH_LAN     ? Text("LAN")
                         : later.path == P2P_PATH_RELAY ? Text("Relay")
                                                        : Text("No connection");
    const double span = later.seconds - earlier.seconds;
    if (!earlier.valid || span <= 0) {
        lines << path;
    } else {
        const double fps = double(later.framesReceived - earlier.framesReceived) / span;
        const double kbits = double(later.bytesReceived - earlier.bytesReceived) * 8 / 1000 / span;
        lines << Text("%1  %2 fps  %3 kbit/s").arg(path, QString::number(fps, 'f', 1), QString::number(kbits, 'f', 0));
        const std::uint64_t decoded = later.picturesDecoded - earlier.picturesDecoded;
        if (decoded > 0) {
            const double ms = double(later.decodeNanoseconds - earlier.decodeNanoseconds) / 1e6 / double(decoded);
            lines << Text("Decoding %1 ms a picture").arg(QString::number(ms, 'f', 2));
        }
    }
    lines << Text("Dropped: %1 queue full, %2 too large, %3 by the camera")
                 .arg(later.droppedQueueFull)
                 .arg(later.droppedTooLarge)
                 .arg(later.senderGaps);
    lines << Text("Dropped: %1 incomplete, %2 display behind").arg(later.lostParts).arg(later.displayBusy);
    return lines;
}

} // namespace liveview
