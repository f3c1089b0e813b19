#pragma once

// Which cameras the one-second schedule check starts and stops recording.
//
// The main window reads, for each camera of its list, the schedule it holds, whether it records by
// schedule now and whether it is connected; this unit answers with the cameras to start and stop.
// A start that fails is retried every check, but reported only once until the camera starts,
// comes online again or leaves the list: the first try after connecting usually only asks for
// the video quality.

#include "CameraUid.h"
#include "records/Records.h"

#include <QDateTime>
#include <QList>
#include <QSet>

#include <optional>

class ScheduleRecorder {
public:
    struct Camera {
        CameraUid uid;
        std::optional<SMsgAVIoctrlRecordSchedule> schedule; // none: the camera has no local schedule
        bool recording = false;                            // records by schedule now
        bool connected = false;
    };

    struct Plan {
        QList<CameraUid> start;
        QList<CameraUid> stop;
    };

    // A camera that is not connected cannot record; it is started once it is.
    Plan Check(const QList<Camera>& cameras, const QDateTime& localNow) const;

    // Tells the outcome of a start; true when a failure is to be reported.
    bool StartFailed(const CameraUid& uid);
    void StartSucceeded(const CameraUid& uid);
    // The camera came online again or left the list: its next failure is news.
    void Forget(const CameraUid& uid);

private:
    QSet<CameraUid> m_failedStarts;
};
