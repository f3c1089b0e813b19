#pragma once

// What a camera's alarm event says, in the person's language: the live tile's status line and
// the alarm window's list show the same text for an event type.

#include <QCoreApplication>
#include <QString>

#include <cstdint>

class AlarmEventText {
    Q_DECLARE_TR_FUNCTIONS(AlarmEventText)
public:
    // Types the camera does not name read "Other.".
    static QString Of(uint32_t type);
};
