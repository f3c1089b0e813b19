#pragma once

// The e-mail plausibility rule of the registration and recovery dialogs: with a the position of
// the last "@" and d the position of the last "." (from 0), an address is accepted when a > 0,
// d > 0, a < d and d < length - 1. An empty address is refused.

#include <QString>

bool IsPlausibleEmail(const QString& email);
