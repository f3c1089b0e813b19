#include "Screenshots.h"

#include "ProgramUnderTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QSaveFile>
#include <QWidget>

namespace guitest {

QString ScreenshotDirectory() {
    return QStringLiteral(SIGHTBOX_TEST_OUTPUT_DIR);
}

QString SaveScreenshot(QWidget* widget, const QString& name) {
    if (!widget) {
        return {};
    }
    QDir().mkpath(ScreenshotDirectory());
    const QString path = ScreenshotDirectory() + QLatin1Char('/') + name + QStringLiteral(".png");
    // Written aside and renamed, so a person looking at the folder during a run never opens half
    // a picture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !widget->grab().save(&file, "PNG") || !file.commit())
        return {};
    return path;
}

LanguageScope::LanguageScope(const QString& language)
    : m_program(std::make_unique<QTranslator>()), m_toolkit(std::make_unique<QTranslator>()) {
    const QString res = BuildTree() + QStringLiteral("/res/");
    const QString toolkitLanguage = language == QLatin1String("zh") ? QStringLiteral("zh_CN") : language;
    m_loaded = m_program->load(res + QStringLiteral("sightbox_") + language + QStringLiteral(".qm"));
    if (m_loaded) {
        QCoreApplication::installTranslator(m_program.get());
    }
    if (m_toolkit->load(res + QStringLiteral("qt_") + toolkitLanguage + QStringLiteral(".qm"))) {
        QCoreApplication::installTranslator(m_toolkit.get());
    }
}

LanguageScope::~LanguageScope() {
    QCoreApplication::removeTranslator(m_program.get());
    QCoreApplication::removeTranslator(m_toolkit.get());
}

} // namespace guitest
