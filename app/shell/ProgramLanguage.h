#pragma once

// The language the windows speak, as start-up chooses it: the toolkit's and the program's
// catalogues of the language installed, and the default locale set to the same language, so
// that dates and numbers follow the windows' texts even when the environment names another
// locale for times (LC_TIME) than for messages. While it lives; afterwards the catalogues are
// gone and the default locale is the one before.

#include <QLocale>
#include <QString>
#include <QTranslator>

class ProgramLanguage {
public:
    // `folder` holds the catalogues ("../res" in the program's tree). A language without a
    // catalogue keeps the English source texts; its dates still follow the language.
    ProgramLanguage(QLocale::Language language, QLocale::Territory territory, const QString& folder);
    ~ProgramLanguage();
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;

    QLocale Locale() const { return m_locale; }
    // Whether the program's own catalogue was found and installed.
    bool ProgramTextsInstalled() const { return m_programInstalled; }

private:
    QLocale m_previousDefault;
    QLocale m_locale;
    QTranslator m_toolkit;
    QTranslator m_program;
    bool m_toolkitInstalled = false;
    bool m_programInstalled = false;
};
