#include "AboutWidget.h"

#include "KeyboardShortcuts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

AboutWidget::AboutWidget(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 60, 40, 40);
    auto* version = new QLabel(tr("Software version: %1").arg(QStringLiteral("1.0.1")));
    version->setObjectName(QStringLiteral("version"));
    auto* copyright = new QLabel(tr("Copyright © 2025 Sightbox. All rights reserved."));
    copyright->setObjectName(QStringLiteral("copyright"));
    column->addWidget(version);
    column->addWidget(copyright);
    column->addSpacing(16);

    auto* heading = new QLabel(tr("Keyboard shortcuts"));
    heading->setObjectName(QStringLiteral("shortcut_heading"));
    column->addWidget(heading);
    const QList<shortcuts::Shortcut>& all = shortcuts::All();
    auto* list = new QTableWidget(static_cast<int>(all.size()), 2);
    list->setObjectName(QStringLiteral("shortcut_list"));
    list->setAccessibleName(heading->text());
    heading->setBuddy(list);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the window's buttons; the arrow keys scroll the list.
    list->setTabKeyNavigation(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setWordWrap(false);
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < all.size(); ++row) {
        list->setItem(row, 0, new QTableWidgetItem(shortcuts::KeyText(all.at(row))));
        list->setItem(row, 1, new QTableWidgetItem(shortcuts::Description(all.at(row).action)));
    }
    column->addWidget(list, 1);
}
