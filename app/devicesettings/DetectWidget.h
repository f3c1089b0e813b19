#pragma once

// The camera picture with the four motion areas as rubber bands, drawn and resized with the mouse.

#include "AreaMath.h"

#include <QImage>
#include <QWidget>

#include <array>

class QRubberBand;

class DetectWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kAreaCount = 4;

    explicit DetectWidget(QWidget* parent = nullptr);

    // Makes the area current and puts its band at the pixel rectangle (kept as given, even
    // inverted; the band shows it normalised).
    void SetArea(int index, const QRect& pixels);
    QRect AreaPixels(int index) const { return m_rects.at(static_cast<std::size_t>(index)); }
    int CurrentArea() const { return m_current; }
    const QImage& Picture() const { return m_picture; }

signals:
    void UpdateAreaRange(int index, QRect pixels);

public slots:
    void OnRecvFrame(const uint8_t* data, int width, int height);
    // The frame thread's shared picture, kept without a copy and scaled only when painted.
    void OnRecvPicture(const QImage& picture);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    static bool IsEmptyArea(const QRect& rect);

    QImage m_picture;
    std::array<QRubberBand*, kAreaCount> m_bands{};
    std::array<QRect, kAreaCount> m_rects{};
    int m_current = 0;
    bool m_pressed = false;
    QPoint m_pressPoint;
    devset::HitCode m_hitCode = devset::Hit_None;
};
