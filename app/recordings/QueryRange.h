#pragma once

// The days of a card query and of the local listing: the date-range bar's day range, so that
// both begin and end their days where the alarm query does.

#include "DayRange.h"

using QueryRange = DayRange;
