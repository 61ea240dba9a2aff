/*
 * Implements `recurring add|list|delete|on` on the recurring events held by RecurringService, plus
 * `lunar DATE`, which converts a solar date. Arguments are validated before PlannerSession::open()
 * is called, so only well-formed requests reach the stored events. `add` builds an EventInfo for
 * exactly one cycle kind (weekly days, month days, or a yearly month and day that may be lunar)
 * and prints the stored event's JSON form. `lunar` never opens the session, because it reads only
 * the calendar tables.
 */
#include <regex>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "core/lunar/lunar_calendar.h"
#include "core/records/record_rules.h"
#include "core/recurring/recurring_occurrence.h"
#include "planner/recurring_service.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kAdd =
    "recurring add TITLE (--weekly 1,3 | --monthly 15,1 | --yearly M-D [--lunar]) [--color 0xAARRGGBB]";

// Exactly eight hex digits after "0x" are required: "0xFF3366CC" becomes 4281558732. The largest
// value, 0xFFFFFFFF, still fits in the signed 64-bit result.
std::int64_t parseArgb(const QString& text) {
    static const std::regex form(R"(0[xX][0-9A-Fa-f]{8})");
    const std::string s = text.toStdString();
    if (!std::regex_match(s, form))
        throw UsageError{"not a colour (0xAARRGGBB): " + s};
    return static_cast<std::int64_t>(std::stoull(s.substr(2), nullptr, 16));
}

Json listJson(const std::vector<RecurringEvent>& events) {
    Json out = Json::array();
    for (const RecurringEvent& event : events)
        out.push_back(event.toJson());
    return out;
}

}  // namespace

int runRecurringCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        if (args.isEmpty())
            throw UsageError{std::string("usage: ") + kAdd + " | list | delete ID | on DATE"};
        const QString verb = args.takeFirst();
        // Only the reference is taken here; the events themselves are read or changed after open()
        // in each verb.
        RecurringService& service = RecurringService::instance();
        if (verb == "add") {
            const auto weekly = takeOption(args, "--weekly");
            const auto monthly = takeOption(args, "--monthly");
            const auto yearly = takeOption(args, "--yearly");
            const bool lunar = takeFlag(args, "--lunar");
            const auto color = takeOption(args, "--color");
            expectPositional(args, 1, kAdd);
            // Counts which of the three cycle options are present; none, or two at once, is
            // refused.
            if (int(bool(weekly)) + int(bool(monthly)) + int(bool(yearly)) != 1) {
                throw UsageError{std::string("give exactly one of --weekly, --monthly, --yearly; usage: ") +
                                 kAdd};
            }
            if (lunar && !yearly)
                throw UsageError{"--lunar goes with --yearly"};
            if (args[0].trimmed().isEmpty())
                throw UsageError{"the title is empty"};
            RecurringService::EventInfo info;
            info.title = args[0].toStdString();
            if (color)
                info.color = parseArgb(*color);
            if (weekly) {
                // Weekday numbers run from RecordRules::kMonday to kSunday.
                info.cycleType = RecurringCycleType::weekly;
                info.days = parseNumberList(*weekly, RecordRules::kMonday, RecordRules::kSunday, "weekdays");
            } else if (monthly) {
                info.cycleType = RecurringCycleType::monthly;
                info.monthDays = parseNumberList(*monthly, 1, 31, "days of the month");
            } else {
                static const std::regex form(R"((\d{1,2})-(\d{1,2}))");
                std::smatch match;
                const std::string s = yearly->toStdString();
                if (!std::regex_match(s, match, form))
                    throw UsageError{"--yearly wants M-D, for example 5-12"};
                const int month = std::stoi(match[1]), day = std::stoi(match[2]);
                // The longest each month can be: a leap year's for solar days (2-29 recurs in leap
                // years), 30 days for every lunar month.
                static constexpr int kLongest[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
                // The month range is tested before it indexes kLongest, so "13-1" is refused
                // without reading past the table. Solar "2-29" passes and "2-30" does not; with
                // --lunar, "2-30" passes.
                if (month < 1 || month > 12 || day < 1 || day > (lunar ? 30 : kLongest[month - 1])) {
                    throw UsageError{"no such " + std::string(lunar ? "lunar " : "") + "day: " + s};
                }
                info.cycleType = RecurringCycleType::yearly;
                info.month = month;
                info.day = day;
                info.isLunar = lunar;
            }
            PlannerSession::open();
            printJson(service.addEventWithInfo(info).toJson());
            return kExitOk;
        }
        if (verb == "list") {
            expectPositional(args, 0, "recurring list");
            PlannerSession::open();
            printJson(listJson(service.getEvents()));
            return kExitOk;
        }
        if (verb == "delete") {
            expectPositional(args, 1, "recurring delete ID");
            PlannerSession::open();
            const std::string id = args[0].toStdString();
            const auto live = service.getEvents();
            // The id is checked against the live events so that an unknown id is reported instead
            // of being silently ignored by the removal.
            if (std::none_of(live.begin(), live.end(), [&](const RecurringEvent& e) { return e.id == id; })) {
                return fail("no recurring event with id " + id);
            }
            service.removeEventById(id);
            printJson(Json{{"deleted", id}});
            return kExitOk;
        }
        if (verb == "on") {
            expectPositional(args, 1, "recurring on DATE");
            const DateTime day = parseDateArgument(args[0]);
            PlannerSession::open();
            // Lists every stored event that falls on that day, each in its stored JSON form.
            printJson(listJson(RecurringOccurrence(service.getEvents())._recurringEventsFor(day)));
            return kExitOk;
        }
        throw UsageError{"unknown command: recurring " + verb.toStdString()};
    });
}

int runLunarCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        expectPositional(args, 1, "lunar DATE");
        const DateTime day = parseDateArgument(args[0]);
        // The year range is checked first because fromSolar is only given years within the table's
        // bounds.
        if (day.year() < LunarCalendar::kMinYear || day.year() > LunarCalendar::kMaxYear) {
            throw UsageError{"lunar dates are known for the years " +
                             std::to_string(LunarCalendar::kMinYear) + "-" +
                             std::to_string(LunarCalendar::kMaxYear) + ": " + args[0].toStdString()};
        }
        const LunarDate lunar = LunarCalendar::fromSolar(day.year(), day.month(), day.day());
        // The month is printed as a number, with the leap-month flag separate.
        printJson(Json{{"month", lunar.monthNumber()}, {"day", lunar.day}, {"leap", lunar.isLeapMonth()}});
        return kExitOk;
    });
}

}  // namespace lumaplan::cli
