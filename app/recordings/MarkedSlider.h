#pragma once

// The playback position bar with the clip's in and out marks drawn on it: a line at each mark
// and the marked stretch shaded between them.

#include <QSlider>

#include <optional>

class MarkedSlider : public QSlider {
    Q_OBJECT
public:
    explicit MarkedSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Positions in the slider's range; an empty one is not on this recording.
    void SetMarks(std::optional<int> in, std::optional<int> out);
    std::optional<int> InMark() const { return m_in; }
    std::optional<int> OutMark() const { return m_out; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int XOf(int value) const;

    std::optional<int> m_in;
    std::optional<int> m_out;
};
