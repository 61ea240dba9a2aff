#!/bin/sh
# Regenerates assets/basic.ics (Korean public holidays 2020–2035) from the holiday rules and ICU's lunar calendar.
set -eu; cd "$(dirname "$0")/.."; bin="${TMPDIR:-/tmp}/gen_basic_ics.$$"; g++ -std=c++20 -O1 -Wall -Wextra -Werror -Isrc tools/gen_basic_ics.cpp src/core/holidays/korean_public_holidays.cpp src/core/lunar/lunar_calendar.cpp src/core/date_time.cpp $(pkg-config --cflags --libs icu-i18n icu-uc) -o "$bin"; "$bin" assets/basic.ics; rm -f "$bin"
