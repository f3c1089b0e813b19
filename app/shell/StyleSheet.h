#pragma once

// The application style sheet: every "*.css" file of the style directory, in case-insensitive
// name order, read as Latin-1 and concatenated.

#include <QString>

#include <optional>

namespace StyleSheet {

// Empty optional when the directory does not exist (start-up ends then); an empty sheet when it
// holds no style sheet. Files that cannot be opened are skipped and logged.
std::optional<QString> Load(const QString& directory);

} // namespace StyleSheet
