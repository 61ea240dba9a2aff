/*
 * Writes date-times as ISO-style time text, reads such text back, and makes date keys of the form
 * year-month-day. readTimeText tries each possible year length and hands the rest of the text to
 * readTimeAndZone through a Reader cursor; a parse succeeds only when the whole text is consumed.
 * Zoned text becomes a UTC value, with the offset folded into the minutes. Text without a zone
 * becomes local.
 */
#include "core/time_text.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>

#include "core/lumaplan_error.h"

namespace lumaplan {

namespace {

std::string yearText(int year) {
    char buf[16];
    // Years from -9999 to 9999 get four padded digits, so 5 gives "0005" and -44 gives "-0044".
    // Other years get a sign and six digits, so 12345 gives "+012345".
    if (year >= -9999 && year <= 9999) {
        std::snprintf(buf, sizeof buf, year < 0 ? "-%04d" : "%04d", year < 0 ? -year : year);
    } else {
        std::snprintf(buf, sizeof buf, "%c%06d", year < 0 ? '-' : '+', year < 0 ? -year : year);
    }
    return buf;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text; each reader takes its piece only when the whole piece is there.
struct Reader {
    std::string_view text;
    std::size_t pos = 0;

    bool atEnd() const { return pos == text.size(); }
    bool peek(char c) const { return pos < text.size() && text[pos] == c; }
    bool take(char c) {
        if (!peek(c)) return false;
        ++pos;
        return true;
    }
    bool takeAnyOf(std::string_view chars) {
        if (pos >= text.size() || chars.find(text[pos]) == std::string_view::npos) return false;
        ++pos;
        return true;
    }
    // Exactly two digits.
    std::optional<int> twoDigits() {
        if (pos + 2 > text.size() || !isDigit(text[pos]) || !isDigit(text[pos + 1])) return std::nullopt;
        const int value = (text[pos] - '0') * 10 + (text[pos + 1] - '0');
        pos += 2;
        return value;
    }
    // "-" (optional) then two digits; a dash not followed by two digits fails the piece.
    std::optional<int> dashedTwoDigits() {
        // On failure, pos is restored, so the caller can try another year length.
        const std::size_t start = pos;
        take('-');
        if (auto value = twoDigits()) return value;
        pos = start;
        return std::nullopt;
    }
};

struct Parsed {
    // micros holds the fraction as microseconds, from 0 to 999999.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;
    bool zoned = false;
    int offsetMinutes = 0;
};

// Everything after the date: [ T]hh[[:]mm[[:]ss[(.|,)fraction]]] then an optional zone
// ([ ]Z, [ ]z, [ ](+|-)hh[[:]mm]), then the end of the text.
bool readTimeAndZone(Reader& r, Parsed& out) {
    if (r.atEnd()) return true;
    // A date alone is accepted, with the time at zero; otherwise a space or "T" must follow the
    // date.
    if (!r.takeAnyOf(" T")) return false;
    const auto hour = r.twoDigits();
    if (!hour) return false;
    out.hour = *hour;

    // Minutes and seconds: an optional colon, then two digits. A colon that is not followed by two
    // digits cannot start anything else, so the text is rejected.
    auto colonTwoDigits = [&r]() -> std::optional<int> {
        const std::size_t start = r.pos;
        r.take(':');
        if (auto value = r.twoDigits()) return value;
        r.pos = start;
        return std::nullopt;
    };
    if (const auto minute = colonTwoDigits()) {
        out.minute = *minute;
        if (const auto second = colonTwoDigits()) {
            out.second = *second;
            // A fraction is read only after seconds.
            const std::size_t beforeFraction = r.pos;
            if (r.takeAnyOf(".,")) {
                std::size_t digits = 0;
                int micros = 0;
                while (!r.atEnd() && isDigit(r.text[r.pos])) {
                    // Only the first six digits count, and later ones are consumed and dropped.
                    // ".5" reads 5 and is padded to 500000; ".1234567" keeps 123456.
                    if (digits < 6) micros = micros * 10 + (r.text[r.pos] - '0');
                    ++digits;
                    ++r.pos;
                }
                // A lone "." or "," is put back. Nothing later accepts it, so such text is
                // rejected.
                if (digits == 0) {
                    r.pos = beforeFraction;
                } else {
                    for (std::size_t i = digits; i < 6; ++i) micros *= 10;
                    out.micros = micros;
                }
            }
        }
    }

    if (r.atEnd()) return true;
    const std::size_t beforeZone = r.pos;
    // An optional space may come before the zone, as in "10:00 Z".
    r.take(' ');
    if (r.takeAnyOf("zZ")) {
        out.zoned = true;
    } else if (r.peek('+') || r.peek('-')) {
        const bool negative = r.peek('-');
        ++r.pos;
        const auto hours = r.twoDigits();
        if (!hours) return false;
        int minutes = 0;
        // Offset minutes are read only when text follows the hours: "+05" means five hours, and
        // "+0530" or "+05:30" mean 330 minutes.
        if (!r.atEnd()) {
            const auto m = colonTwoDigits();
            if (!m) return false;
            minutes = *m;
        }
        out.zoned = true;
        out.offsetMinutes = (negative ? -1 : 1) * (*hours * 60 + minutes);
    } else {
        // Without a zone, any space is put back, so trailing text such as " x" fails the end
        // check.
        r.pos = beforeZone;
    }
    return r.atEnd();
}

// The date: [+|-]yyyy[yy][-]mm[-]dd. The year takes four to six digits; when the date is written
// without dashes the longest year that still leaves a month and a day wins.
std::optional<Parsed> readTimeText(std::string_view text) {
    std::size_t signLength = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    std::size_t run = 0;
    while (signLength + run < text.size() && isDigit(text[signLength + run])) ++run;
    // The longest year is tried first. For "20240512" the run is 8. Six digits leave "12" with no
    // day, and five digits leave "51" and a lone "2", so both fail. Four digits give 2024-05-12. A
    // dashed date has a run of four, so only four is tried.
    for (std::size_t yearDigits = std::min<std::size_t>(run, 6); yearDigits >= 4; --yearDigits) {
        Reader r{text, signLength + yearDigits};
        Parsed out;
        int year = 0;
        for (std::size_t i = 0; i < yearDigits; ++i) year = year * 10 + (text[signLength + i] - '0');
        out.year = (signLength && text[0] == '-') ? -year : year;
        const auto month = r.dashedTwoDigits();
        if (!month) continue;
        const auto day = r.dashedTwoDigits();
        if (!day) continue;
        out.month = *month;
        out.day = *day;
        // If the time or zone part rejects the rest, a shorter year is tried next.
        if (readTimeAndZone(r, out)) return out;
    }
    return std::nullopt;
}

}  // namespace

std::string toTimeText(const DateTime& value) {
    const DateTime::Fields f = value.fields();
    char buf[64];
    // Milliseconds are always three digits. Microseconds are added only when non-zero, so 123456
    // µs gives ".123456" and 123000 µs gives ".123". UTC values end in "Z"; local values carry no
    // offset.
    std::snprintf(buf, sizeof buf, "%s-%02d-%02dT%02d:%02d:%02d.%03d", yearText(f.year).c_str(), f.month, f.day,
                  f.hour, f.minute, f.second, f.millisecond);
    std::string text(buf);
    if (f.microsecond != 0) {
        std::snprintf(buf, sizeof buf, "%03d", f.microsecond);
        text += buf;
    }
    if (value.isUtc()) text += 'Z';
    return text;
}

std::optional<DateTime> tryParseTimeText(std::string_view text) {
    const std::optional<Parsed> p = readTimeText(text);
    if (!p) return std::nullopt;
    // 123456 µs splits into 123 ms and 456 µs.
    const int millisecond = p->micros / 1000;
    const int microsecond = p->micros % 1000;
    if (!p->zoned) return DateTime::local(p->year, p->month, p->day, p->hour, p->minute, p->second, millisecond, microsecond);
    // The offset is subtracted from the minute field, so "10:00+09:00" passes hour 10 and minute
    // -540 to DateTime::utc.
    return DateTime::utc(p->year, p->month, p->day, p->hour, p->minute - p->offsetMinutes, p->second, millisecond,
                         microsecond);
}

DateTime parseTimeText(std::string_view text) {
    if (auto value = tryParseTimeText(text)) return *value;
    throw FormatError("Invalid date format: " + std::string(text));
}

std::string dateKey(int year, int month, int day) {
    char buf[32];
    // The year is not padded here, unlike in toTimeText: year 5 gives "5-01-02".
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d", year, month, day);
    return buf;
}

std::string dateKey(const DateTime& value) {
    const DateTime::Fields f = value.fields();
    return dateKey(f.year, f.month, f.day);
}

std::optional<DateTime> tryParseDateKey(std::string_view text) {
    // Any full time text is accepted. Time and zone are dropped, and the value is rebuilt as a
    // local date from year, month and day alone.
    const auto value = tryParseTimeText(text);
    if (!value) return std::nullopt;
    const DateTime::Fields f = value->fields();
    return DateTime::local(f.year, f.month, f.day);
}

}  // namespace lumaplan
