#pragma once
// A local date and time as text in a regional format, and back.
//
// - The format is a strftime-like pattern (DateTimeFormat, engine/clock.h). Understood:
//   %d %e %m %Y %y %H %k %I %l %M %S %p %P, the shorthands %D %F %R %r %T, %% %n %t, the padding
//   flags '-' (none), '_' (spaces) and '0' (zeros), and the E and O modifiers (plain digits).
// - Reading follows the pattern with strptime's leniency: numbers may come with or without
//   their leading zeros or spaces, a space in the pattern matches any run of spaces, AM and PM
//   in any letter case. Everything else must match exactly, to the end of the text, and the
//   result must be a real date and time (no 31 April, no 25 o'clock).
// - A two-digit year reads as 1969..2068, as POSIX says.
// - Portable: no locale of the C library is consulted; the platform supplies the pattern.
#include <optional>
#include <string>
#include <string_view>

#include "engine/clock.h"

namespace engine::DateText {

// True when every conversion in the pattern is one listed above.
bool Supported(const DateTimeFormat& f);
// The date and time written in the format. Conversions not understood are written as they stand.
std::string Format(const DateTime& dt, const DateTimeFormat& f);
// The date and time the text gives in the format, or nullopt when it does not follow it.
std::optional<DateTime> Parse(std::string_view text, const DateTimeFormat& f);

}  // namespace engine::DateText
