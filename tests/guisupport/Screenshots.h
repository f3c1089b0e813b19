#pragma once

// Pictures of windows for a person to look at, written below build/tests/output/, and the
// program's catalogue of another language for windows made while a LanguageScope lives.

#include <QString>

#include <memory>

class ProgramLanguage;
class QWidget;

namespace guitest {

// Grabs the widget (shown or not) into <output>/<name>.png; returns the path, empty on failure.
// The folder is shared by every test program: each name belongs to one test.
QString SaveScreenshot(QWidget* widget, const QString& name);

// The directory the pictures go to.
QString ScreenshotDirectory();

// Speaks `language` ("zh", "de", "ru", "fr") for its lifetime the way the program does after a
// start in that language: the program's and the toolkit's catalogues, and dates and numbers in
// the language. Texts are translated when a widget sets them, so make the window inside the scope.
class LanguageScope {
public:
    explicit LanguageScope(const QString& language);
    ~LanguageScope();
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

    bool Loaded() const;

private:
    std::unique_ptr<ProgramLanguage> m_language;
};

} // namespace guitest
