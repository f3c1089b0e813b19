#include "AboutWidget.h"

#include "ClipSigningKey.h"

#include <QLabel>
#include <QVBoxLayout>

AboutWidget::AboutWidget(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 60, 40, 40);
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
    signingKey->setTextInteractionFlags(Qt::TextSelectableByMouse);
    signingKey->setWordWrap(true);
    column->addWidget(version);
    column->addWidget(copyright);
    column->addWidget(signingKey);
    column->addStretch();
}
