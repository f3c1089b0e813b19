#include "Screenshots.h"

#include "ProgramLanguage.h"
#include "ProgramUnderTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLocale>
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
    // Laid out first as a person sees it a moment later: a text just set has asked for a new
    // layout that has not run yet, and the picture would show it squeezed into the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !widget->grab().save(&file, "PNG") || !file.commit())
        return {};
    return path;
}

LanguageScope::LanguageScope(const QString& language) {
    const QLocale locale(language);
    m_language = std::make_unique<ProgramLanguage>(locale.language(), locale.territory(), BuildTree() + QStringLiteral("/res"));
}

LanguageScope::~LanguageScope() = default;

bool LanguageScope::Loaded() const {
    return m_language->ProgramTextsInstalled();
}

} // namespace guitest
