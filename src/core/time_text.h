#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace lumaplan {

// Time text: the ISO 8601 form every stored date-time takes.
//
//   2025-03-01T09:30:00.000          local time
//   2025-03-01T00:30:00.000Z         UTC ("Z" only for UTC values)
//   2025-03-01T09:30:00.000123       three more digits only when the microseconds are not zero
//
// Years from -9999 to 9999 take four digits (a sign only when negative), other years six digits
// and a sign. The writer always gives milliseconds.
std::string toTimeText(const DateTime& value);

// Reads every ISO 8601 date or date-time that the stores have ever written or accepted:
//   a date alone (2025-03-01, or 20250301), a "T" or a space before the time, minutes, seconds and
//   fractions optional (fractions beyond microseconds are cut), and an optional zone: "Z", "z" or a
//   numeric offset (+09:00, +0900, +09), with or without one space before it.
// A zone gives a UTC value (the offset applied); no zone gives local time. Fields out of range carry
// over as DateTime::local does (2025-02-30 is 2025-03-02). Anything else gives nothing.
std::optional<DateTime> tryParseTimeText(std::string_view text);

// The same grammar, for values whose absence makes a record unreadable: throws FormatError.
DateTime parseTimeText(std::string_view text);

// Date key: year "-" month "-" day of the value's calendar day in its own zone, month and day
// zero-padded, the year as a plain number (2025-03-01).
std::string dateKey(const DateTime& value);
std::string dateKey(int year, int month, int day);

// Local midnight of the day a text names: any text tryParseTimeText accepts, date part only.
std::optional<DateTime> tryParseDateKey(std::string_view text);

}  // namespace lumaplan
