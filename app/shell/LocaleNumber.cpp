/*
 * Formats numbers with the default locale at the time of each call, group separators off: 3072
 * stays "3072", not "3,072".
 */
#include "LocaleNumber.h"

#include <QLocale>

namespace LocaleNumber {

namespace {

QLocale Ungrouped() {
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString Of(qint64 value) {
    return Ungrouped().toString(value);
}

QString Of(double value, int decimals) {
    return Ungrouped().toString(value, 'f', decimals);
}

} // namespace LocaleNumber
