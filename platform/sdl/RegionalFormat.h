#pragma once
// The device's regional date-time format on a desktop: the environment's locale for dates and
// times (LC_ALL, else LC_TIME, else LANG). Plain POSIX; no SDL.
#include "engine/clock.h"

namespace platform {

// The locale's short date followed by its time, to the second. The plain C or POSIX locale, a
// locale that is not installed, or one whose pattern cannot be written and read back, gives
// the US-English general pattern (12/24/2026 5:35:39 AM); the last two with a log line.
engine::DateTimeFormat EnvironmentDateTimeFormat();

}  // namespace platform
