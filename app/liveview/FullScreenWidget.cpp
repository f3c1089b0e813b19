#include "FullScreenWidget.h"

#include "AppLog.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>

FullScreenWidget::FullScreenWidget(QWidget* parent) : QWidget(parent) {}

void FullScreenWidget::EnterFullScreen() {
    if (isFullScreen()) {
        return;
    }
    setWindowFlags(Qt::Dialog);
    showFullScreen();
    if (QWidget* parent = parentWidget()) {
        parent->hide();
    }
}

void FullScreenWidget::LeaveFullScreen() {
    if (!isFullScreen() && !isWindow()) {
        return;
    }
    setWindowFlags(Qt::SubWindow);
    showNormal();
    show();
    if (QWidget* parent = parentWidget()) {
        parent->show();
        // Back from being a window, the widget takes its old place in the parent's layout.
        if (QLayout* layout = parent->layout()) {
            layout->invalidate();
            layout->activate();
        }
    }
}

bool FullScreenWidget::InFullScreen() const {
    if (isFullScreen()) {
        return true;
    }
    const QWidget* parent = parentWidget();
    return parent && parent->isFullScreen();
}

void FullScreenWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (isFullScreen()) {
        LeaveFullScreen();
    } else {
        EnterFullScreen();
    }
}

void FullScreenWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isFullScreen()) {
        LeaveFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FullScreenWidget::mouseReleaseEvent(QMouseEvent* event) {
    QWidget* parent = parentWidget();
    if (event->button() != Qt::RightButton || !parent) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (isFullScreen() || !parent->isFullScreen()) {
        LeaveFullScreen();
        return;
    }
    // A tile inside a full-screen grid: the grid goes back into its window.
    if (auto* grid = qobject_cast<FullScreenWidget*>(parent)) {
        grid->LeaveFullScreen();
    } else {
        parent->setWindowFlags(Qt::SubWindow);
        parent->show();
    }
    if (QWidget* grandparent = parent->parentWidget()) {
        grandparent->show();
    } else {
        APP_ASSERTED();
    }
}
