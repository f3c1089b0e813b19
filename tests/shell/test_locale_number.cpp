// Sizes read in the language the windows speak, with its decimal separator and no grouping.

#include "LocaleNumber.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The default locale of this test, put back afterwards.
class DefaultLocaleScope {
public:
    explicit DefaultLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleScope() { QLocale::setDefault(m_previous); }
    DefaultLocaleScope(const DefaultLocaleScope&) = delete;
    DefaultLocaleScope& operator=(const DefaultLocaleScope&) = delete;

private:
    QLocale m_previous;
};

TEST(LocaleNumber, TheWindowsLanguagesSeparatorWithoutGrouping) {
    struct Case {
        QLocale::Language language;
        QString megabytes; // 3072.5 with two decimals
        QString kilobytes; // 1234567
    };
    const Case cases[] = {
        {QLocale::English, "3072.50", "1234567"}, {QLocale::German, "3072,50", "1234567"},
        {QLocale::French, "3072,50", "1234567"},  {QLocale::Russian, "3072,50", "1234567"},
        {QLocale::Chinese, "3072.50", "1234567"},
    };
    for (const Case& c : cases) {
        const DefaultLocaleScope scope{QLocale(c.language)};
        SCOPED_TRACE(QLocale().name().toStdString());
        EXPECT_EQ(LocaleNumber::Of(3072.5, 2), c.megabytes);
        EXPECT_EQ(LocaleNumber::Of(qint64(1234567)), c.kilobytes);
    }
}

} // namespace
