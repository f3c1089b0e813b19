#pragma once

// The "Detect setup" page: up to four motion areas drawn over the live picture or typed in as
// percentages. The edits are the truth; the bands follow them.

#include "records/Records.h"

#include <QImage>
#include <QWidget>

#include <array>

class DetectArea;
class DetectWidget;

class DetectSetWidget : public QWidget {
    Q_OBJECT
public:
    explicit DetectSetWidget(QWidget* parent = nullptr);

    bool IsLoaded() const { return m_loaded; }
    SMsgAVIoctrlSetMotionAreaReq GetMotionArea() const;
    DetectWidget* Picture() const { return m_detectWidget; }
    DetectArea* Area(int index) const { return m_areas.at(static_cast<std::size_t>(index)); }

signals:
    void RecvFrame(const uint8_t* data, int width, int height);
    void RecvPicture(const QImage& picture);

public slots:
    void OnUpdateMotionArea(QString uid, const SMsgAVIoctrlGetMotionAreaResp* area);
    void OnUpdateAreaRange(int index, QRect pixels);
    void OnDetectAreaChanged(int index, QRect percent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceBands();

    DetectWidget* m_detectWidget = nullptr;
    std::array<DetectArea*, 4> m_areas{};
    bool m_loaded = false;
};
