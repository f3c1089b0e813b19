#include "PlaybackSpeed.h"

QString PlaybackSpeed::Text() const {
    return m_tenths % 10 == 0 ? QString::number(m_tenths / 10)
                              : QStringLiteral("%1.%2").arg(m_tenths / 10).arg(m_tenths % 10);
}

int PlaybackSpeed::ForwardStep() const {
    if (m_tenths + 5 > 50) {
        return m_tenths;
    }
    const int base = m_tenths < 10 ? 5 : m_tenths;
    return base + 5;
}

int PlaybackSpeed::BackwardStep() const {
    if (m_tenths - 1 < 1) {
        return m_tenths;
    }
    const int base = m_tenths > 10 ? 11 : m_tenths;
    return base - 1;
}

int PlaybackSpeed::RestoreStep() const {
    if (m_tenths < 10) {
        return ForwardStep();
    }
    if (m_tenths > 10) {
        return BackwardStep();
    }
    return m_tenths;
}
