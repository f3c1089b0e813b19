/*
 * Plays single steps of a user's session by sending key and mouse events to widgets, and drag and
 * drop events it builds itself. The steps check their widget before they act, and wait in the
 * event loop where a menu or popup takes time to show. Choosing from a combo box takes two steps
 * in order, as a row can be picked once the popup is open. A camera drag has two halves: the row
 * starts a real drag, and its data is then delivered to whatever lies under the target's centre.
 */
#include "JourneySteps.h"

#include "DeviceListDlg.h"
#include "DeviceListWidget.h"
#include "DeviceWidget.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace journey {

namespace {

// Upper limit for the waits on menus and popups; qWaitFor returns once its condition holds, so a
// passing step need not take this long.
constexpr int kWaitMs = 5000;

bool Usable(const QWidget* widget, const char* what) {
    if (!widget) {
        ADD_FAILURE() << "no " << what;
        return false;
    }
    if (!widget->isVisible() || !widget->isEnabled()) {
        ADD_FAILURE() << what << " is " << (widget->isVisible() ? "disabled" : "hidden");
        return false;
    }
    return true;
}

void SendMouse(QWidget* receiver, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    // `button` is the one that changed and `held` those down afterwards: a press passes left and
    // left, a move none and left, a release left and none. sendEvent delivers at once, so the
    // effect can be checked on return.
    QMouseEvent event(type, QPointF(at), QPointF(receiver->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(receiver, &event);
}

// What the platform does with a drop: the deepest widget under the point that takes drops gets
// the enter, the move and the drop, in its own coordinates.
bool DeliverDrop(const QMimeData& data, QWidget* target) {
    QWidget* window = target->window();
    // The point goes through window coordinates so that childAt finds the widget really on top
    // there, which may be a child of the target or something covering it.
    const QPoint inWindow = target->mapTo(window, target->rect().center());
    QWidget* receiver = window->childAt(inWindow);
    while (receiver && receiver != window && !receiver->acceptDrops()) {
        receiver = receiver->parentWidget();
    }
    if (!receiver) {
        receiver = window;
    }
    if (!receiver->acceptDrops()) {
        ADD_FAILURE() << "nothing under the pointer takes drops";
        return false;
    }
    const QPointF at(receiver->mapFrom(window, inWindow));
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    // A refused enter ends the drag for this widget, so no move or drop follows it.
    if (!enter.isAccepted()) {
        ADD_FAILURE() << "the window under the pointer refused the dragged camera";
        return false;
    }
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &move);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    return drop.isAccepted();
}

} // namespace

bool TypeInto(QLineEdit* edit, const QString& text) {
    if (!Usable(edit, "edit")) {
        return false;
    }
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    EXPECT_EQ(edit->text(), text) << "the edit did not take the typed text";
    return edit->text() == text;
}

// Looks through the window's grid layouts for a label in column 0 whose text equals `label`
// exactly, then takes the first line edit to its right. A matching row without an edit does not
// end the search; later rows and grids are still tried.
QLineEdit* EditBesideLabel(QWidget* window, const QString& label) {
    for (QGridLayout* grid : window->findChildren<QGridLayout*>()) {
        for (int row = 0; row < grid->rowCount(); ++row) {
            QLayoutItem* first = grid->itemAtPosition(row, 0);
            auto* shown = first ? qobject_cast<QLabel*>(first->widget()) : nullptr;
            if (!shown || shown->text() != label) {
                continue;
            }
            for (int column = 1; column < grid->columnCount(); ++column) {
                QLayoutItem* item = grid->itemAtPosition(row, column);
                if (auto* edit = item ? qobject_cast<QLineEdit*>(item->widget()) : nullptr) {
                    return edit;
                }
            }
        }
    }
    ADD_FAILURE() << "no edit beside the label " << label.toStdString();
    return nullptr;
}

bool ChooseFromRowMenu(DeviceListDlg* list, const QString& uid, const QString& entry) {
    DeviceWidget* row = list ? list->ItemOf(CameraUid(uid)) : nullptr;
    if (!Usable(row, "row of the camera")) {
        return false;
    }
    QTest::mouseClick(row, Qt::RightButton, {}, row->rect().center());
    QMenu* menu = list->ListView()->ContextMenu();
    if (!menu || !QTest::qWaitFor([&] { return menu->isVisible(); }, kWaitMs)) {
        ADD_FAILURE() << "a right-click on the row showed no menu";
        return false;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() == entry && action->isEnabled()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    ADD_FAILURE() << "the row's menu has no entry " << entry.toStdString();
    // A menu left open would take the mouse and keys meant for the steps that follow.
    menu->hide();
    return false;
}

bool DragSlider(QSlider* slider, int value) {
    if (!Usable(slider, "slider")) {
        return false;
    }
    // The option is filled by hand because QSlider's own initStyleOption is protected; the style
    // needs it to say where handle and groove lie.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_All;
    QStyle* style = slider->style();
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    // Pixels the handle can travel: a groove of 200 with a handle of 20 leaves 180. On a range of
    // 0 to 100, going from 25 to 50 is then a move from 45 to 90, so the mouse goes 45 pixels.
    const int span = horizontal ? groove.width() - handle.width() : groove.height() - handle.height();
    const int from = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), slider->value(), span,
                                                     option.upsideDown);
    const int to = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value, span,
                                                   option.upsideDown);
    const QPoint press = handle.center();
    const QPoint release = press + (horizontal ? QPoint(to - from, 0) : QPoint(0, to - from));
    SendMouse(slider, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    // A press beside the handle does not grab it, and the move after it would drag nothing.
    if (!slider->isSliderDown()) {
        ADD_FAILURE() << "the press missed the slider's handle";
        return false;
    }
    SendMouse(slider, QEvent::MouseMove, release, Qt::NoButton, Qt::LeftButton);
    SendMouse(slider, QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
    // Where there are more values than pixels, some values have no pixel of their own and a drag
    // cannot land on them; pick `value` with that in mind.
    EXPECT_EQ(slider->value(), value) << "the drag left the slider elsewhere";
    return slider->value() == value;
}

QWidget* OpenPopup(QComboBox* box) {
    if (!Usable(box, "combo box")) {
        return nullptr;
    }
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QAbstractItemView* view = box->view();
    if (!QTest::qWaitFor([&] { return view->isVisible(); }, kWaitMs)) {
        ADD_FAILURE() << "a click on the combo box showed no popup";
        return nullptr;
    }
    return view;
}

bool ClickPopupRow(QComboBox* box, int row) {
    // `box` must not be null, and OpenPopup has to come first.
    QAbstractItemView* view = box->view();
    if (!view->isVisible() || row < 0 || row >= box->count()) {
        ADD_FAILURE() << "no open popup with a row " << row;
        return false;
    }
    // The keyboard, not the mouse: the popup ignores a release that follows its opening click
    // within the double-click time, which a test would only wait out with a sleep.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < row; ++i) {
        QTest::keyClick(view, Qt::Key_Down);
    }
    QTest::keyClick(view, Qt::Key_Return);
    return QTest::qWaitFor([&] { return !view->isVisible(); }, kWaitMs);
}

bool CloseTabByButton(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs ? tabs->tabBar() : nullptr;
    // Which side holds the close button depends on the style, so the right is tried before the
    // left. With null `tabs` or an index out of range both come out null, and Usable reports that.
    QWidget* button = bar ? bar->tabButton(index, QTabBar::RightSide) : nullptr;
    if (!button) {
        button = bar ? bar->tabButton(index, QTabBar::LeftSide) : nullptr;
    }
    if (!Usable(button, "close button of the tab")) {
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return true;
}

bool DragRowOnto(DeviceListDlg* list, const QString& uid, QWidget* target) {
    DeviceWidget* row = list ? list->ItemOf(CameraUid(uid)) : nullptr;
    if (!Usable(row, "row of the camera") || !Usable(target, "drop target")) {
        return false;
    }
    const QPoint press = row->rect().center();
    // The move must pass the start distance to count as a drag: with a distance of 10 it goes 14
    // pixels.
    const QPoint moved = press + QPoint(QApplication::startDragDistance() + 4, 0);
    SendMouse(row, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    SendMouse(row, QEvent::MouseMove, moved, Qt::NoButton, Qt::LeftButton);
    // The drag the row started has ended at once (no platform drag here) and waits for its
    // deletion; what it carried is what the drop delivers.
    QDrag* drag = row->findChild<QDrag*>();
    if (!drag || !drag->mimeData()) {
        // The press needs its release on this path too, or the row would be left with the button
        // down.
        SendMouse(row, QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
        ADD_FAILURE() << "pressing and moving on the row started no drag";
        return false;
    }
    // The drag owns its data, and both go when its pending deletion runs. The copy does not depend
    // on when that happens; it holds the bytes of each format the drag lists.
    auto carried = std::make_unique<QMimeData>();
    for (const QString& format : drag->mimeData()->formats()) {
        carried->setData(format, drag->mimeData()->data(format));
    }
    SendMouse(row, QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
    return DeliverDrop(*carried, target);
}

QList<QString> VisibleWindowClasses() {
    QList<QString> classes;
    // Two windows of one class give two entries, in no promised order.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            classes.append(QString::fromLatin1(widget->metaObject()->className()));
        }
    }
    return classes;
}

} // namespace journey
