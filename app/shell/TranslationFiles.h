#pragma once

// Which translation files the program loads for a locale language. Chinese covers every Chinese
// locale, simplified or traditional; languages without a translation get none, so the English
// source texts show.

#include <QLocale>
#include <QString>

struct TranslationFiles {
    QString toolkit; // the toolkit's own texts (dialog buttons and the like); empty: none
    QString program; // the program's texts; empty: none

    // The files below `folder`, which the program's tree has at "../res".
    static TranslationFiles ForLanguage(QLocale::Language language, const QString& folder = QStringLiteral("../res"));
};
