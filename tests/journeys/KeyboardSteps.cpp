/*
 * Checks that a window can be worked without a mouse. Two checks read properties of its child
 * widgets, one compares them with the focus chain, and one presses Tab for real and notes where
 * the focus lands. Each returns descriptions of the offenders, so an empty list is a pass, and one
 * function expects all four lists to be empty. Keys go to the window's focus widget, so the steps
 * and the Tab check move the focus as they run.
 */
#include "KeyboardSteps.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace keyboard {

namespace {

// More Tab presses than any window has controls: a longer round means the target is unreachable.
constexpr int kMaxTabs = 80;

bool IsTitleBarButton(const QWidget* widget) {
    // A button with one of these object names is excused from the Tab check; one with another name
    // is reported if Tab cannot reach it.
    static const QStringList names{"min", "max", "close", "dev_close", "close_btn"};
    return qobject_cast<const QAbstractButton*>(widget) && names.contains(widget->objectName());
}

// A view's headers and corner button; the view itself takes the keys for them.
bool PartOfItemView(const QWidget* widget) {
    for (const QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up)) {
            return true;
        }
    }
    return false;
}

// Tab reaches one button of an exclusive group (the one that had the focus last), the arrow keys
// the others: the group counts as one stop. Other widgets are a stop of their own.
const QObject* TabStop(const QWidget* widget) {
    // The returned pointer serves as an identity to count by: three auto-exclusive radio buttons
    // under one parent all give that parent, thus one stop, while a plain button gives itself.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable()) {
        if (button->group() && button->group()->exclusive()) {
            return button->group();
        }
        if (button->autoExclusive()) {
            return button->parentWidget();
        }
    }
    return widget;
}

bool IsOperable(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QTabBar*>(widget);
}

} // namespace

QWidget* Focused(QWidget* window) {
    // focusWidget is the child that has or would get this window's focus, so it works while
    // another window is active; with none, the keys go to the window.
    QWidget* focused = window->focusWidget();
    return focused ? focused : window;
}

void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(Focused(window), key, modifiers);
}

bool TabTo(QWidget* window, const QWidget* target) {
    for (int i = 0; i < kMaxTabs && Focused(window) != target; ++i) {
        Press(window, Qt::Key_Tab);
    }
    return Focused(window) == target;
}

QString Describe(const QWidget* widget) {
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char('#') + widget->objectName();
}

QStringList OutOfTabReach(QWidget* window) {
    QList<QWidget*> chain;
    // The focus chain is a ring through the window; coming back to the window ends the walk.
    for (QWidget* widget = window->nextInFocusChain(); widget && widget != window; widget = widget->nextInFocusChain()) {
        chain.append(widget);
    }
    QStringList missing;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window || !IsOperable(widget) ||
            IsTitleBarButton(widget)) {
            continue;
        }
        QWidget* parent = widget->parentWidget();
        if (qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent) || qobject_cast<QTabBar*>(parent) ||
            qobject_cast<QScrollBar*>(widget) || PartOfItemView(widget)) {
            continue;
        }
        // Being in the chain is not enough: Tab skips a widget whose policy is ClickFocus (2),
        // which lacks the TabFocus bit (1), while StrongFocus (11) has it.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !chain.contains(widget)) {
            missing.append(Describe(widget));
        }
    }
    return missing;
}

QStringList UnnamedPictureButtons(QWidget* window) {
    QStringList unnamed;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Both texts are asked for: the tool tip serves the eye, the accessible name a screen
        // reader.
        if (button->isVisible() && button->text().isEmpty() && !PartOfItemView(button) &&
            (button->toolTip().isEmpty() || button->accessibleName().isEmpty())) {
            unnamed.append(Describe(button));
        }
    }
    return unnamed;
}

QStringList TabTraps(QWidget* window) {
    QHash<const QObject*, QString> stops;
    for (QWidget* widget = window->nextInFocusChain(); widget && widget != window; widget = widget->nextInFocusChain()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisible() || !widget->isEnabled() ||
            widget->window() != window) {
            continue;
        }
        // A spin box's field and a tab widget hand the focus on to their proxy.
        QWidget* target = widget;
        while (target->focusProxy()) {
            target = target->focusProxy();
        }
        // Members of an exclusive group share one key, so the last one in the chain gives the stop
        // its description.
        stops.insert(TabStop(target), Describe(target));
    }
    QWidget* start = Focused(window);
    QSet<const QObject*> visited;
    // Up to 160 presses, ending early once the stops are all visited. A widget that keeps Tab for
    // itself holds the focus, and the stops behind it stay unvisited.
    for (int i = 0; i < 2 * kMaxTabs && visited.size() < stops.size(); ++i) {
        Press(window, Qt::Key_Tab);
        if (const QObject* stop = TabStop(Focused(window)); stops.contains(stop)) {
            visited.insert(stop);
        }
    }
    QStringList missed;
    for (auto stop = stops.cbegin(); stop != stops.cend(); ++stop) {
        if (!visited.contains(stop.key())) {
            missed.append(stop.value());
        }
    }
    // Tabs back towards the widget that had the focus before, for the steps that follow.
    TabTo(window, start);
    return missed;
}

QStringList UnlabelledFields(QWidget* window) {
    QList<const QWidget*> labelled;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy()) {
            labelled.append(label->buddy());
        }
    }
    QStringList unlabelled;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // The edit inside a spin box or combo box is left out, as it belongs to the outer control.
        const bool field = qobject_cast<QAbstractSpinBox*>(widget) ||
                           (qobject_cast<QLineEdit*>(widget) && !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) &&
                            !qobject_cast<QComboBox*>(widget->parentWidget()));
        if (field && widget->isVisible() && widget->accessibleName().isEmpty() && !labelled.contains(widget)) {
            unlabelled.append(Describe(widget));
        }
    }
    return unlabelled;
}

void ExpectKeyboardReady(QWidget* window) {
    // The lists are joined to text so that a failure prints the offenders, and EXPECT lets the
    // later checks run after one has failed.
    EXPECT_EQ(OutOfTabReach(window).join(QStringLiteral(", ")).toStdString(), "") << "OutOfTabReach in " << Describe(window).toStdString();
    EXPECT_EQ(UnnamedPictureButtons(window).join(QStringLiteral(", ")).toStdString(), "") << "UnnamedPictureButtons in " << Describe(window).toStdString();
    EXPECT_EQ(TabTraps(window).join(QStringLiteral(", ")).toStdString(), "")
        << "TabTraps (never reached by pressing Tab) in " << Describe(window).toStdString();
    EXPECT_EQ(UnlabelledFields(window).join(QStringLiteral(", ")).toStdString(), "") << "UnlabelledFields in " << Describe(window).toStdString();
}

bool Active(QWidget* window) {
    // The window must be on screen before it can be activated; either wait running out gives false
    // without failing the test.
    if (!QTest::qWaitForWindowExposed(window)) {
        return false;
    }
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace keyboard
