/*
 * Accepts text whose UTF-16 units are all at most 0xFF; empty text passes.
 */
#include "Latin1Text.h"

#include <algorithm>

bool IsLatin1Text(const QString& text) {
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
}
