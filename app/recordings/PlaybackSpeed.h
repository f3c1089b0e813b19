#pragma once

// The playing speed in tenths, so that steps of 0.1 never drift (1.0 - 0.1 - 0.1 - 0.1 is 0.7,
// not 0.7000000000000001). Forward steps by 0.5 up to 5, backward by 0.1 down to 0.1; a step that
// crosses 1.0 lands on it, so that the R key returns to 1.0 in one step.

#include <QString>

class PlaybackSpeed {
public:
    int Tenths() const { return m_tenths; }
    double Rate() const { return m_tenths / 10.0; }
    // "0.7", "1", "2.5": the shortest form.
    QString Text() const;
    void Reset() { m_tenths = 10; }

    // The speed one step on; the same speed when there is no step left.
    int ForwardStep() const;
    int BackwardStep() const;
    // The step towards 1.0 (forward below it, backward above it), or 1.0 itself at 1.0.
    int RestoreStep() const;
    void Set(int tenths) { m_tenths = tenths; }

private:
    int m_tenths = 10;
};
