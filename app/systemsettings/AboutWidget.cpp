#include "AboutWidget.h"

#include "ClipSigningKey.h"
#include "KeyboardShortcuts.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

AboutWidget::AboutWidget(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    // Room for the shortcut list below the notices: it scrolls, but shows several keys at once.
    column->setContentsMargins(40, 24, 40, 16);
    auto* version = new QLabel(tr("Software version: %1").arg(QStringLiteral("1.0.1")));
    version->setObjectName(QStringLiteral("version"));
    auto* copyright = new QLabel(tr("Copyright © 2025 Sightbox. All rights reserved."));
    copyright->setObjectName(QStringLiteral("copyright"));
    // Recipients of exported clips are told this key, so that sightbox-verify --key can insist on it.
    const SigningKey key = ClipSigningKey::Get();
    auto* signingKey = new QLabel(key.isValid() ? tr("Key that signs exported clips: %1").arg(PublicKeyText(key.publicKey()))
                                                : tr("Key that signs exported clips: unavailable"));
    signingKey->setObjectName(QStringLiteral("signing_key"));
    signingKey->setTextFormat(Qt::PlainText);
    // Selectable from the keyboard too, to be copied without a mouse.
    signingKey->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    signingKey->setWordWrap(true);
    column->addWidget(version);
    column->addWidget(copyright);
    column->addWidget(signingKey);
    column->addSpacing(8);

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
