#include "FullScreenWidget.h"

#include "AppLog.h"
#include "KeyboardShortcuts.h"

#include <QApplication>
#include <QPointer>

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
    // Keys reach the screen that is shown now, not the window hidden behind it.
    activateWindow();
}

void FullScreenWidget::LeaveFullScreen() {
    if (!isFullScreen() && !isWindow()) {
        return;
    }
    // The part that had the keyboard in full screen has it again in the window.
    const QPointer<QWidget> focused = isAncestorOf(QApplication::focusWidget()) ? QApplication::focusWidget() : this;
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
    window()->activateWindow();
    if (focused && focused->focusPolicy() != Qt::NoFocus) {
        focused->setFocus(Qt::OtherFocusReason);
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
    // In full screen the widget is a window of its own, out of reach of the live view's keys:
    // the key that entered full screen leaves it here, as Escape does.
    const QKeySequence pressed(event->keyCombination());
    if (isFullScreen() && (event->key() == Qt::Key_Escape || pressed == shortcuts::KeysOf(shortcuts::Action::FullScreen))) {
        LeaveFullScreen();
        return;
    }
    // The full-screen tile offers a snapshot, as its button does; its key too.
    if (isFullScreen() && pressed == shortcuts::KeysOf(shortcuts::Action::Snapshot)) {
        emit SnapshotKeyInFullScreen();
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
