/*
 * `holiday add | remove | list`: the user's own holidays in the planner's scope, kept by
 * HolidayService. Every argument is checked before PlannerSession::open, so a wrong command line
 * fails without opening the session. list is the only verb that also reads the calendar's ICS
 * holidays, merged with the user's own by CalendarDataService::mergeHolidays, and it prints one
 * JSON object from date key to name.
 */
#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "core/time_text.h"
#include "planner/calendar_data_service.h"
#include "planner/holiday_service.h"

namespace lumaplan::cli {

int runHolidayCommand(const QStringList& arguments) {
    using Json = nlohmann::ordered_json;
    return guarded([&] {
        QStringList args = arguments;
        if (args.isEmpty())
            throw UsageError{
                "usage: holiday add DATE TITLE [--color '#RRGGBB'] | remove DATE | list [--year YYYY]"};
        const QString verb = args.takeFirst();
        if (verb == "add") {
            const auto color = takeOption(args, "--color");
            expectPositional(args, 2, "holiday add DATE TITLE [--color '#RRGGBB']");
            CustomHoliday holiday;
            holiday.date = parseDateArgument(args[0]);
            if (args[1].trimmed().isEmpty())
                throw UsageError{"the title is empty"};
            holiday.title = args[1].toStdString();
            // Without --color the holiday is stored in "#FF0000".
            holiday.color = color ? parseColorArgument(*color) : "#FF0000";
            PlannerSession::open();
            HolidayService::instance().addHoliday(holiday);
            // Prints the holiday as the service stored it, not as built here, and prints every
            // stored holiday whose date equals the new one.
            for (const CustomHoliday& stored : HolidayService::instance().loadCustomHolidays()) {
                if (stored.date == holiday.date)
                    printJson(stored.toJson());
            }
            return kExitOk;
        }
        if (verb == "remove") {
            expectPositional(args, 1, "holiday remove DATE");
            const DateTime date = parseDateArgument(args[0]);
            PlannerSession::open();
            // False when none of the user's own holidays is on that date; fail then returns its
            // status and nothing is printed on standard output.
            if (!HolidayService::instance().removeHoliday(date)) {
                return fail("no holiday of your own on " + args[0].toStdString());
            }
            printJson(Json{{"removed", dateKey(date)}});
            return kExitOk;
        }
        if (verb == "list") {
            const auto year = takeOption(args, "--year");
            expectPositional(args, 0, "holiday list [--year YYYY]");
            std::string prefix;
            if (year) {
                bool ok = false;
                const int y = year->toInt(&ok);
                // Years outside 1..9999 are refused. to_string adds no padding: --year 2025 gives
                // the prefix "2025-".
                if (!ok || y < 1 || y > 9999)
                    throw UsageError{"not a year: " + year->toStdString()};
                prefix = std::to_string(y) + "-";
            }
            PlannerSession::open();
            const HolidayMap merged = CalendarDataService::mergeHolidays(
                CalendarDataService().loadIcsHolidays(), HolidayService::instance().loadCustomHolidays());
            Json out = Json::object();
            for (const auto& [key, name] : merged) {
                // rfind from position 0 is a starts-with test; without --year every merged key is
                // kept.
                if (prefix.empty() || key.rfind(prefix, 0) == 0)
                    out[key] = name;
            }
            printJson(out);
            return kExitOk;
        }
        throw UsageError{"unknown command: holiday " + verb.toStdString()};
    });
}

}  // namespace lumaplan::cli
