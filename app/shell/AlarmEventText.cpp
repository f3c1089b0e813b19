#include "AlarmEventText.h"

namespace {

// The event types of the camera's alarm messages. (No fixed underlying type: lupdate's parser
// loses the class context after an enum base and would drop the texts below from the catalogues.)
enum AlarmEventType {
    kMotionStarted = 1,
    kVideoLost = 2,
    kInputTriggered = 3,
    kMotionEnded = 4,
    kVideoResumed = 5,
    kInputEnded = 6,
    kUnexpectedStop = 16,
    kCardProblem = 17,
    kSoundDetected = 18,
};

} // namespace

QString AlarmEventText::Of(uint32_t type) {
    switch (type) {
    case kMotionStarted:
        return tr("Trigger motion alarm.");
    case kVideoLost:
        return tr("Video lost alarm.");
    case kInputTriggered:
        return tr("Trigger I/O alarm.");
    case kMotionEnded:
        return tr("End motion detection.");
    case kVideoResumed:
        return tr("Resume video.");
    case kInputEnded:
        return tr("IO alarm end.");
    case kUnexpectedStop:
        return tr("The system stopped unexpectedly.");
    case kCardProblem:
        return tr("SD Card problem. Please check if the SD card is damager or plugged in the right way.");
    case kSoundDetected:
        return tr("Trigger audio alarm.");
    default:
        return tr("Other.");
    }
}
