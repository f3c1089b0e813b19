#pragma once

// Sizes and counts in the language the windows speak (the start-up's default locale): its digits
// and decimal separator, without digit grouping, so "3072.50" in English reads "3072,50" in
// German and a size never changes its width at a thousand.

#include <QString>
#include <QtGlobal>

namespace LocaleNumber {

QString Of(qint64 value);
QString Of(double value, int decimals);

} // namespace LocaleNumber
