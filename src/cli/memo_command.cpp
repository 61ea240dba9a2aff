/*
 * `memo add | list | delete` and `memopad get | set`, run on the planner's scope. Dated memos live
 * in CalendarMemoStore, grouped by date key; list leaves out deleted memos, and delete only marks
 * a memo deleted with a new updatedAt and saves the whole grouping back. The memo pad is one text
 * with its update time, read and written through StorageService. Arguments are checked before
 * PlannerSession::open, so a usage error opens nothing.
 */
#include <stdexcept>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "core/clock.h"
#include "core/records/record_rules.h"
#include "core/time_text.h"
#include "planner/calendar_memo_store.h"
#include "planner/storage_service.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

// Whether the memo shows on the day: its first day, or a day of its range.
bool showsOn(const CalendarMemo& memo, const std::string& day) {
    // A memo without a first day never matches a --date filter.
    if (!memo.dateKey)
        return false;
    if (!memo.endDateKey)
        return *memo.dateKey == day;
    // Both ends count, compared as date-key strings: a memo with first day A and last day C shows
    // on A, on C and on any key between them.
    return *memo.dateKey <= day && day <= *memo.endDateKey;
}

// A fresh id: the current time in microseconds, moved on past any id a stored memo may have.
std::string newMemoId(CalendarMemoStore& store) {
    std::int64_t micros = PlannerSession::environment().time().nowMicroseconds();
    // If the time is 1000 and the store may have "1000" and "1001", the id becomes "1002".
    while (store.mayHaveMemoId(std::to_string(micros)))
        ++micros;
    return std::to_string(micros);
}

}  // namespace

int runMemoCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        if (args.isEmpty())
            throw UsageError{
                "usage: memo add DATE TEXT [--end DATE] [--color '#RRGGBB'] | list [--date DATE] | delete "
                "ID"};
        const QString verb = args.takeFirst();
        // The store is only used after PlannerSession::open, in each branch below.
        CalendarMemoStore& store = CalendarMemoStore::instance();
        if (verb == "add") {
            const auto end = takeOption(args, "--end");
            const auto color = takeOption(args, "--color");
            expectPositional(args, 2, "memo add DATE TEXT [--end DATE] [--color '#RRGGBB']");
            const DateTime day = parseDateArgument(args[0]);
            if (args[1].trimmed().isEmpty())
                throw UsageError{"the memo text is empty"};
            std::optional<std::string> endKey;
            if (end) {
                const DateTime last = parseDateArgument(*end);
                // A bad range is a command-line error, named after the --end option.
                if (const auto problem = RecordRules::memoRangeProblem(day, last))
                    throw UsageError{"--end: " + *problem};
                endKey = dateKey(last);
            }
            PlannerSession::open();
            CalendarMemo memo;
            // The id is chosen after the session is open, so it is checked against this scope's
            // stored memos.
            memo.id = newMemoId(store);
            memo.text = args[1].toStdString();
            memo.createdAt = PlannerSession::environment().time().now();
            memo.updatedAt = memo.createdAt;
            memo.color = color ? parseColorArgument(*color) : CalendarMemo::kDefaultColor;
            memo.dateKey = dateKey(day);
            memo.endDateKey = endKey;
            // The whole memo passes the record rules before anything is written; a failure here is
            // reported as a failed command, not a usage error.
            if (const auto problem = RecordRules::problemOf(memo))
                throw std::runtime_error("the memo cannot be stored: " + *problem);
            store.addMemo(memo);
            printJson(memo.toJson());
            return kExitOk;
        }
        if (verb == "list") {
            const auto date = takeOption(args, "--date");
            expectPositional(args, 0, "memo list [--date DATE]");
            std::optional<std::string> day;
            if (date)
                day = dateKey(parseDateArgument(*date));
            PlannerSession::open();
            Json out = Json::array();
            // Memos come out in the order of the date grouping, then the order of each day's list.
            for (const auto& [key, list] : store.loadByDate()) {
                for (const CalendarMemo& memo : list) {
                    if (memo.deleted || (day && !showsOn(memo, *day)))
                        continue;
                    out.push_back(memo.toJson());
                }
            }
            printJson(out);
            return kExitOk;
        }
        if (verb == "delete") {
            expectPositional(args, 1, "memo delete ID");
            PlannerSession::open();
            const std::string id = args[0].toStdString();
            MemosByDate memos = store.loadByDate();
            bool found = false;
            for (auto& [key, list] : memos) {
                for (CalendarMemo& memo : list) {
                    // Every live memo with the id is marked, in any date list; one already deleted
                    // counts as not found.
                    if (memo.id != id || memo.deleted)
                        continue;
                    memo.deleted = true;
                    memo.updatedAt = PlannerSession::environment().time().now();
                    found = true;
                }
            }
            // On no match nothing is saved and the status is a failure.
            if (!found)
                return fail("no memo with id " + id);
            // The whole grouping is written back, with the marked memos kept as deleted records.
            store.saveByDate(memos);
            printJson(Json{{"deleted", id}});
            return kExitOk;
        }
        throw UsageError{"unknown command: memo " + verb.toStdString()};
    });
}

int runMemoPadCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        if (args.isEmpty())
            throw UsageError{"usage: memopad get | set TEXT"};
        const QString verb = args.takeFirst();
        StorageService& storage = StorageService::instance();
        if (verb == "get") {
            expectPositional(args, 0, "memopad get");
            PlannerSession::open();
            const auto text = storage.loadMemo();
            const auto updatedAt = storage.loadMemoUpdatedAt();
            // Null text and updatedAt when nothing has been stored yet.
            printJson(Json{{"text", text ? Json(*text) : Json(nullptr)},
                           {"updatedAt", updatedAt ? Json(toTimeText(*updatedAt)) : Json(nullptr)}});
            return kExitOk;
        }
        if (verb == "set") {
            expectPositional(args, 1, "memopad set TEXT");
            PlannerSession::open();
            // The same instant is stored and printed, so the answer matches what get will read.
            const DateTime now = PlannerSession::environment().time().now();
            storage.saveMemo(args[0].toStdString(), now);
            printJson(Json{{"text", args[0].toStdString()}, {"updatedAt", toTimeText(now)}});
            return kExitOk;
        }
        throw UsageError{"unknown command: memopad " + verb.toStdString()};
    });
}

}  // namespace lumaplan::cli
