#pragma once

// Every record, type code and helper of the camera command set.

#include "AcceptedLength.h"
#include "Alarm.h"
#include "Bytes.h"
#include "Common.h"
#include "Device.h"
#include "IoTypes.h"
#include "Lists.h"
#include "Maintenance.h"
#include "Media.h"
#include "Network.h"
#include "Playback.h"
#include "Ptz.h"
#include "Schedule.h"
#include "Text.h"
#include "Video.h"
