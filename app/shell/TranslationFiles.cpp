#include "TranslationFiles.h"

TranslationFiles TranslationFiles::ForLanguage(QLocale::Language language) {
    switch (language) {
    case QLocale::Chinese:
        return {QStringLiteral("../res/qt_zh_CN.qm"), QStringLiteral("../res/sightbox_zh.qm")};
    case QLocale::German:
        return {QStringLiteral("../res/qt_de.qm"), QStringLiteral("../res/sightbox_de.qm")};
    case QLocale::Russian:
        return {QStringLiteral("../res/qt_ru.qm"), QStringLiteral("../res/sightbox_ru.qm")};
    case QLocale::French:
        return {QStringLiteral("../res/qt_fr.qm"), QStringLiteral("../res/sightbox_fr.qm")};
    default:
        return {};
    }
}
