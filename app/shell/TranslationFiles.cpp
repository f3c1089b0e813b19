#include "TranslationFiles.h"

TranslationFiles TranslationFiles::ForLanguage(QLocale::Language language, const QString& folder) {
    const auto pair = [&folder](const char* toolkit, const char* program) {
        return TranslationFiles{folder + QLatin1Char('/') + QLatin1String(toolkit),
                                folder + QLatin1Char('/') + QLatin1String(program)};
    };
    switch (language) {
    case QLocale::Chinese:
        return pair("qt_zh_CN.qm", "sightbox_zh.qm");
    case QLocale::German:
        return pair("qt_de.qm", "sightbox_de.qm");
    case QLocale::Russian:
        return pair("qt_ru.qm", "sightbox_ru.qm");
    case QLocale::French:
        return pair("qt_fr.qm", "sightbox_fr.qm");
    default:
        return {};
    }
}
