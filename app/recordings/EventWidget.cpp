#include "EventWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

EventWidget::EventWidget(const Event& event, QWidget* parent) : QWidget(parent), m_event(event) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 2, 10, 2);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(10, 2, 10, 2);
    top->setSpacing(0);
    auto* icon = new QLabel(this);
    icon->setObjectName(event.local ? QStringLiteral("local_pic") : QStringLiteral("remote_pic"));
    top->addWidget(icon);
    if (event.state != record::RecordingState::Complete) {
        auto* mark = new QLabel(this);
        mark->setObjectName(QStringLiteral("interrupted"));
        mark->setTextFormat(Qt::PlainText);
        mark->setText(event.state == record::RecordingState::Recording ? tr("recording") : tr("repairing…"));
        top->addWidget(mark);
    }
    top->addStretch();
    column->addLayout(top);
    auto* text = new QLabel(this);
    text->setTextFormat(Qt::PlainText);
    text->setText(QLocale::system().toString(event.StartTime(), QLocale::ShortFormat));
    column->addWidget(text);
    if (event.state == record::RecordingState::Interrupted) {
        setToolTip(tr("Interrupted recording, being repaired"));
    } else if (event.state == record::RecordingState::Recording) {
        setToolTip(tr("Being recorded now"));
    }
    setCursor(Qt::ArrowCursor);
    setMouseTracking(true);
}

void EventWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) {
        emit OperateCamera(&m_event, 1);
        return;
    }
    QWidget::mouseDoubleClickEvent(e);
}

// Lets the style sheet draw the row's background.
void EventWidget::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
