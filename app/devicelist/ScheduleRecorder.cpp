#include "ScheduleRecorder.h"

#include "ScheduleRule.h"

ScheduleRecorder::Plan ScheduleRecorder::Check(const QList<Camera>& cameras, const QDateTime& localNow) const {
    Plan plan;
    for (const Camera& camera : cameras) {
        if (!camera.schedule)
            continue;
        switch (schedule::Decide(*camera.schedule, localNow, camera.recording)) {
        case schedule::Action::Start:
            if (camera.connected)
                plan.start.append(camera.uid);
            break;
        case schedule::Action::Stop:
            plan.stop.append(camera.uid);
            break;
        case schedule::Action::None:
            break;
        }
    }
    return plan;
}

bool ScheduleRecorder::StartFailed(const CameraUid& uid) {
    if (m_failedStarts.contains(uid))
        return false;
    m_failedStarts.insert(uid);
    return true;
}

void ScheduleRecorder::StartSucceeded(const CameraUid& uid) {
    m_failedStarts.remove(uid);
}

void ScheduleRecorder::Forget(const CameraUid& uid) {
    m_failedStarts.remove(uid);
}
