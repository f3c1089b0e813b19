/*
 * Finds texts in a window that are wider than the place they are drawn in and returns one line for
 * each. CutTexts runs one check per kind of widget, and each adds its findings to the same list,
 * so an empty result means nothing was found cut. The checks compare the current width with the
 * width the text needs, so the window must have its final layout, fonts and style sheet before the
 * call.
 */
#include "CutTexts.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>

namespace guitest {

namespace {

// Gives a line such as: QLabel 'title' "Name" (40 of 52 px).
QString Describe(const QWidget* widget, const QString& text, int shown, int needed) {
    return QStringLiteral("%1 '%2' \"%3\" (%4 of %5 px)")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text)
        .arg(shown)
        .arg(needed);
}

// Visibility is asked relative to the window, so hidden pages are left out while the window itself
// need not be on the screen.
bool Shown(const QWidget* widget, const QWidget* window) {
    return widget->isVisibleTo(window) && widget->width() > 0;
}

void CheckLabels(QWidget* window, QStringList& cut) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A label that wraps breaks its text into more lines, so its width alone does not show a
        // cut.
        if (!Shown(label, window) || label->wordWrap() || label->text().isEmpty()) {
            continue;
        }
        const int needed = label->minimumSizeHint().width();
        if (label->width() < needed) {
            cut << Describe(label, label->text(), label->width(), needed);
        }
    }
}

void CheckButtons(QWidget* window, QStringList& cut) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        // Buttons inside a tab bar belong to the bar, whose texts CheckTabs measures.
        if (!Shown(button, window) || button->text().isEmpty() || qobject_cast<QTabBar*>(button->parentWidget())) {
            continue;
        }
        const int needed = button->sizeHint().width();
        if (button->width() < needed) {
            cut << Describe(button, button->text(), button->width(), needed);
        }
    }
}

// The toolkit measures a box's title with the box's font, but the style sheet draws it heavier
// and indented: measured here as drawn.
void CheckGroupTitles(QWidget* window, QStringList& cut) {
    constexpr int kTitleIndentAndPadding = 20;
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (!Shown(box, window) || box->title().isEmpty()) {
            continue;
        }
        QFont heavy = box->font();
        heavy.setWeight(QFont::DemiBold);
        // A title 110 px wide in the heavier font needs a box of 130 px.
        const int needed = QFontMetrics(heavy).horizontalAdvance(box->title()) + kTitleIndentAndPadding;
        if (box->width() < needed) {
            cut << Describe(box, box->title(), box->width(), needed);
        }
    }
}

void CheckTabs(QWidget* window, QStringList& cut) {
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!Shown(bar, window)) {
            continue;
        }
        for (int tab = 0; tab < bar->count(); ++tab) {
            const QString text = bar->tabText(tab);
            const int shown = bar->tabRect(tab).width();
            // Only the bare text is measured, without the tab's padding, so a tab is reported when
            // letters are surely lost.
            const int needed = bar->fontMetrics().horizontalAdvance(text);
            if (!text.isEmpty() && shown < needed) {
                cut << Describe(bar, text, shown, needed);
            }
        }
    }
}

void CheckListRows(QWidget* window, QStringList& cut) {
    for (QListWidget* list : window->findChildren<QListWidget*>()) {
        if (!Shown(list, window) || list->wordWrap()) {
            continue;
        }
        for (int row = 0; row < list->count(); ++row) {
            const QListWidgetItem* item = list->item(row);
            // What the viewport shows of the row: a row wider than the list scrolls sideways.
            const int shown = list->visualItemRect(item).intersected(list->viewport()->rect()).width();
            const int needed = list->fontMetrics().horizontalAdvance(item->text());
            // A row with its own widget is skipped, since the item's text is not what the row
            // shows. The cast is needed because itemWidget takes a non-const item.
            if (list->itemWidget(const_cast<QListWidgetItem*>(item)) == nullptr && shown < needed) {
                cut << Describe(list, item->text(), shown, needed);
            }
        }
    }
}

} // namespace

QStringList CutTexts(QWidget* window) {
    QStringList cut;
    // Without a window the list is empty, just as for a window with no cut text, so callers should
    // check the pointer first.
    if (!window) {
        return cut;
    }
    CheckLabels(window, cut);
    CheckButtons(window, cut);
    CheckGroupTitles(window, cut);
    CheckTabs(window, cut);
    CheckListRows(window, cut);
    return cut;
}

} // namespace guitest
