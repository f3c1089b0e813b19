#include "WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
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

bool WindowDriver::Type(const char* editName, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(Usable(editName));
    if (!edit) {
        return false;
    }
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    EXPECT_EQ(edit->text(), text) << editName << " did not take the typed text";
    return edit->text() == text;
}

bool WindowDriver::Click(const char* buttonName) {
    auto* button = qobject_cast<QAbstractButton*>(Usable(buttonName));
    if (!button) {
        return false;
    }
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return true;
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
    QTest::mouseClick(shown.first(), Qt::LeftButton, {}, shown.first()->rect().center());
    return true;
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
