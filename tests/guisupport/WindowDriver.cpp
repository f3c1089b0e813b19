#include "WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace guitest {

QWidget* WindowDriver::Usable(const char* objectName) const {
    QWidget* part = Find(objectName);
    if (!part) {
        ADD_FAILURE() << "no part named " << objectName << " in "
                      << (m_window ? m_window->metaObject()->className() : "no window");
        return nullptr;
    }
    if (!part->isVisible() || !part->isEnabled()) {
        ADD_FAILURE() << objectName << " is " << (part->isVisible() ? "disabled" : "hidden");
        return nullptr;
    }
    return part;
}

namespace {

// Where a person clicks a button: a check box or radio button stretched by its layout takes clicks
// only on its box and text, not in the empty rest of its row.
QPoint ClickPoint(QAbstractButton* button) {
    const bool check = qobject_cast<QCheckBox*>(button) != nullptr;
    if (!check && !qobject_cast<QRadioButton*>(button)) {
        return button->rect().center();
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect area = button->style()->subElementRect(
        check ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &option, button);
    return area.isValid() ? area.center() : button->rect().center();
}

bool IsUsable(QWidget* part, const char* what) {
    if (!part) {
        ADD_FAILURE() << "no " << what;
        return false;
    }
    if (!part->isVisible() || !part->isEnabled()) {
        ADD_FAILURE() << what << " " << part->metaObject()->className() << " " << part->objectName().toStdString()
                      << " is " << (part->isVisible() ? "disabled" : "hidden");
        return false;
    }
    return true;
}

} // namespace

bool WindowDriver::Type(const char* editName, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(Usable(editName));
    if (!edit) {
        return false;
    }
    return Type(edit, text);
}

bool WindowDriver::Type(QLineEdit* edit, const QString& text) {
    if (!IsUsable(edit, "line edit")) {
        return false;
    }
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // A masked field shows its blanks; what it holds is the text without them.
    const QString held = edit->inputMask().isEmpty() ? edit->text() : edit->text().remove(QLatin1Char(' '));
    EXPECT_EQ(held, text) << edit->objectName().toStdString() << " did not take the typed text";
    return held == text;
}

bool WindowDriver::Click(const char* buttonName) {
    auto* button = qobject_cast<QAbstractButton*>(Usable(buttonName));
    return button && Click(button);
}

bool WindowDriver::Click(QAbstractButton* button) {
    if (!IsUsable(button, "button")) {
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, ClickPoint(button));
    return true;
}

bool WindowDriver::ClickRow(QAbstractItemView* view, int row) {
    if (!IsUsable(view, "list") || !view->model() || row < 0 || row >= view->model()->rowCount()) {
        ADD_FAILURE() << "no row " << row << " to click";
        return false;
    }
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QPoint middle = view->visualRect(index).center();
    // As for a double-click: a widget showing the row gets the click first.
    QWidget* under = view->viewport()->childAt(middle);
    QWidget* target = under ? under : view->viewport();
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(view->viewport(), middle));
    return true;
}

bool WindowDriver::Choose(QComboBox* box, int index) {
    if (!IsUsable(box, "list box") || index < 0 || index >= box->count()) {
        ADD_FAILURE() << "no entry " << index << " to choose";
        return false;
    }
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(box, Qt::Key_Down);
    }
    EXPECT_EQ(box->currentIndex(), index) << box->objectName().toStdString() << " did not take the chosen entry";
    return box->currentIndex() == index;
}

bool WindowDriver::ClickText(const QString& text) {
    QList<QAbstractButton*> shown;
    for (QAbstractButton* button : m_window ? m_window->findChildren<QAbstractButton*>() : QList<QAbstractButton*>()) {
        if (button->text() == text && button->isVisible() && button->isEnabled()) {
            shown.append(button);
        }
    }
    if (shown.size() != 1) {
        ADD_FAILURE() << shown.size() << " usable buttons show " << text.toStdString();
        return false;
    }
    return Click(shown.first());
}

bool WindowDriver::DoubleClickRow(const char* viewName, int row) {
    return DoubleClickRow(qobject_cast<QAbstractItemView*>(Usable(viewName)), row);
}

bool WindowDriver::DoubleClickRow(QAbstractItemView* view, int row) {
    if (!view || !view->model() || row < 0 || row >= view->model()->rowCount()) {
        ADD_FAILURE() << "no row " << row << " to double-click";
        return false;
    }
    const QModelIndex index = view->model()->index(row, 0);
    view->scrollTo(index);
    const QPoint middle = view->visualRect(index).center();
    // A row may be shown by a widget of its own: the click reaches that widget first and goes on
    // to the list only if the widget leaves it, as it does for a person.
    QWidget* viewport = view->viewport();
    QWidget* under = viewport->childAt(middle);
    QWidget* target = under ? under : viewport;
    QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(viewport, middle));
    return true;
}

} // namespace guitest
