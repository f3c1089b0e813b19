#pragma once

// Whether a text survives Latin-1 unchanged. Account values, camera passwords and the cloud
// account's fields travel as Latin-1: a character beyond it would arrive as '?', and the server
// or camera would refuse the value without a hint.

#include <QString>

bool IsLatin1Text(const QString& text);
