/*
 * Switches the process to one language for the lifetime of a ProgramLanguage object: the
 * constructor sets the default locale and installs two catalogues, the destructor undoes both.
 * Each catalogue succeeds or fails on its own, and the two flags record which ones must be removed
 * again.
 */
#include "ProgramLanguage.h"

#include "AppLog.h"
#include "TranslationFiles.h"

#include <QCoreApplication>

namespace {

bool Install(QTranslator& translator, const QString& file) {
    if (file.isEmpty()) {
        return false;
    }
    if (!translator.load(file)) {
        g_appLog.Info("Translation %s not found; the defaults stay.", qPrintable(file));
        return false;
    }
    if (!QCoreApplication::installTranslator(&translator)) {
        g_appLog.Warn("Translation %s could not be installed; the defaults stay.", qPrintable(file));
        return false;
    }
    g_appLog.Info("Translation %s installed.", qPrintable(file));
    return true;
}

} // namespace

ProgramLanguage::ProgramLanguage(QLocale::Language language, QLocale::Territory territory, const QString& folder)
    : m_locale(language, territory) {
    // m_previousDefault was default-constructed before this body ran and so already holds the old
    // default locale that the destructor restores.
    QLocale::setDefault(m_locale);
    g_appLog.Info("Texts, dates and numbers in %s.", qPrintable(m_locale.name()));
    const TranslationFiles files = TranslationFiles::ForLanguage(language, folder);
    m_toolkitInstalled = Install(m_toolkit, files.toolkit);
    // Qt searches the translator installed last first, so the program's texts take precedence over
    // the toolkit's.
    m_programInstalled = Install(m_program, files.program);
}

ProgramLanguage::~ProgramLanguage() {
    if (m_programInstalled) {
        QCoreApplication::removeTranslator(&m_program);
    }
    if (m_toolkitInstalled) {
        QCoreApplication::removeTranslator(&m_toolkit);
    }
    QLocale::setDefault(m_previousDefault);
}
