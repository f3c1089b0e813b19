#pragma once

// One row of the recordings list: an icon for a local file or a card recording and the
// recording's start time. A double-click asks the browser to play it.

#include "Event.h"

#include <QWidget>

class EventWidget : public QWidget {
    Q_OBJECT
public:
    explicit EventWidget(const Event& event, QWidget* parent = nullptr);

    const Event& GetEvent() const { return m_event; }

signals:
    void OperateCamera(const Event* pEvent, int nType);

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    Event m_event;
};
