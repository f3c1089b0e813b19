#include "EmailRule.h"

bool IsPlausibleEmail(const QString& email) {
    const qsizetype at = email.lastIndexOf(QLatin1Char('@'));
    const qsizetype dot = email.lastIndexOf(QLatin1Char('.'));
    return at > 0 && dot > 0 && at < dot && dot < email.size() - 1;
}
