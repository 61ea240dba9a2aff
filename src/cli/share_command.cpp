// `share …`: calendar sharing of the account signed in on this computer (or, while Lumaplan runs, of
// the planner's own session): the share code, requests, the calendars followed, and one followed
// calendar's month as the viewer shows it.
#include <qcoro/qcorotask.h>

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <cstdio>

#include "cli/cli_output.h"
#include "cli/planner_session.h"
#include "cli/share_commands.h"
#include "cloud/await_task.h"
#include "cloud/calendar_share_service.h"
#include "cloud/cloud_services.h"
#include "core/lumaplan_error.h"
#include "core/time_text.h"
#include "planner/calendar_data_service.h"
#include "state/shared_calendar_provider.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

// Used in the usage messages for a missing or unknown action and for a wrong argument count.
constexpr const char* kSynopsis =
    "share code | rotate | redeem CODE | requests | accept UID | reject UID | cancel UID | following | "
    "unfollow UID | show OWNER_UID [--month YYYY-MM]";

// Filled by parse(): `argument` only for redeem, accept, reject, cancel, unfollow and show, and
// `month` only for show.
struct ShareCall {
    QString action;
    QString argument;  // CODE or UID
    QDate month;       // show
};

// The first day of "YYYY-MM".
QDate parseMonth(const QString& text) {
    // Only the trimmed text is matched. "2024-13" matches the pattern but gives an invalid QDate,
    // so it is refused by the same message.
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const auto match = form.match(text.trimmed());
    const QDate first =
        match.hasMatch() ? QDate(match.captured(1).toInt(), match.captured(2).toInt(), 1) : QDate();
    if (!first.isValid())
        throw UsageError{"--month needs YYYY-MM, not '" + text.toStdString() + "'"};
    return first;
}

// A uid argument, refused here when it is not a plain id.
QString uidArgument(const QString& text) {
    // Checked while parsing, so a malformed id fails with a usage error before any cloud call.
    if (!CalendarShareService::isPlainUid(text.toStdString()))
        throw UsageError{"'" + text.toStdString() + "' is not a user id"};
    return text;
}

// Validates only and makes no cloud call. runShareCommand calls it once to refuse a bad command
// line early, and runShareCommandAsync calls it again to get the ShareCall.
ShareCall parse(const QStringList& arguments) {
    QStringList args = arguments;
    ShareCall call;
    if (args.isEmpty())
        throw UsageError{std::string("usage: lumaplan-cli ") + kSynopsis};
    call.action = args.takeFirst();
    const QString& a = call.action;
    if (a == "code" || a == "rotate" || a == "requests" || a == "following") {
        expectPositional(args, 0, kSynopsis);
    } else if (a == "redeem") {
        expectPositional(args, 1, "share redeem CODE");
        if (!CalendarShareService::normalizeShareCode(args[0]))
            throw UsageError{"'" + args[0].toStdString() + "' is not a share code (LP-XXXX-XXXX-XXXX)"};
        call.argument = args[0];
    } else if (a == "accept" || a == "reject" || a == "cancel" || a == "unfollow") {
        expectPositional(args, 1, kSynopsis);
        call.argument = uidArgument(args[0]);
    } else if (a == "show") {
        const auto month = takeOption(args, "--month");
        expectPositional(args, 1, "share show OWNER_UID [--month YYYY-MM]");
        call.argument = uidArgument(args[0]);
        if (month) {
            call.month = parseMonth(*month);
        } else {
            // Without --month, show uses the first day of the current month on the default clock.
            const DateTime now = defaultClock().now();
            call.month = QDate(now.year(), now.month(), 1);
        }
    } else {
        throw UsageError{std::string("usage: lumaplan-cli ") + kSynopsis};
    }
    return call;
}

CommandOutput printed(const Json& answer) {
    // The answer is collected into a CommandOutput instead of going straight to the streams;
    // runShareCommand writes it out afterwards.
    return captured([&] {
        printJson(answer);
        return kExitOk;
    });
}

CommandOutput failed(const std::exception& error) {
    return captured([&] { return fail(describeError(error)); });
}

template <class Entry>
Json listJson(const std::vector<Entry>& entries) {
    Json list = Json::array();
    for (const Entry& entry : entries)
        list.push_back(entry.toJson());
    return list;
}

// Removes the first occurrence of the marker text, including its trailing space, from a stored
// holiday title; titles without it are returned unchanged.
QString holidayShown(const std::string& stored) {
    QString title = QString::fromStdString(stored);
    const qsizetype at = title.indexOf(QStringLiteral("(사용자) "));
    if (at >= 0)
        title.remove(at, QStringLiteral("(사용자) ").size());
    return title;
}

// The month as the viewer shows it: every day with its holiday, recurring titles and memo texts.
Json monthJson(const SharedCalendarProvider& calendar, const QDate& first) {
    Json days = Json::array();
    // Steps from the first day until the month changes, so February 2024 gives 29 entries. A day
    // without a holiday gets a JSON null.
    for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
        Json recurring = Json::array();
        for (const RecurringEvent& event : calendar.eventsOn(day))
            recurring.push_back(event.title);
        Json memos = Json::array();
        for (const CalendarMemo& memo : calendar.memosOn(day))
            memos.push_back(memo.text);
        const auto holiday = calendar.holidayOn(day);
        days.push_back(Json{{"date", dateKey(day.year(), day.month(), day.day())},
                            {"holiday", holiday ? Json(holidayShown(*holiday).toStdString()) : Json()},
                            {"recurring", std::move(recurring)},
                            {"memos", std::move(memos)}});
    }
    return Json{{"owner", calendar.ownerUid()},
                {"month", first.toString(QStringLiteral("yyyy-MM")).toStdString()},
                {"skippedDocuments", calendar.skippedDocuments()},
                {"days", std::move(days)}};
}

QCoro::Task<Json> carryOut(const ShareCall& call, CalendarShareService& share, DocumentClient& documents) {
    // Every awaited value is held in a variable of its own before it goes into a JSON value (GCC 12
    // miscompiles co_await inside braced initialisers).
    const std::string argument = call.argument.toStdString();
    const QString& a = call.action;
    Json answer = Json::object();
    // Reached only with the actions parse() admits, so the final else branch handles "show" alone.
    if (a == "code" || a == "rotate") {
        std::string code;
        if (a == "code")
            code = co_await share.getMyShareCode();
        else
            code = co_await share.rotateMyShareCode();
        answer["code"] = code;
    } else if (a == "redeem") {
        const CalendarShareRedeemResult result = co_await share.redeemShareCode(call.argument);
        // parse() already refused codes that do not normalize, so the optional holds a value here.
        // The printed code is the normalized form, not the text as typed.
        answer["code"] = *CalendarShareService::normalizeShareCode(call.argument);
        answer["status"] = result.status;
    } else if (a == "requests") {
        // The two lists are fetched one after the other, each awaited into its own variable.
        const std::vector<CalendarShareRequestEntry> incoming = co_await share.listIncomingRequests();
        const std::vector<CalendarShareOutgoingEntry> outgoing = co_await share.listOutgoingRequests();
        answer["incoming"] = listJson(incoming);
        answer["outgoing"] = listJson(outgoing);
    } else if (a == "following") {
        const std::vector<CalendarFollowingEntry> following = co_await share.listFollowing();
        // `following` answers with a bare array instead of an object.
        answer = listJson(following);
    } else if (a == "accept") {
        co_await share.acceptRequest(argument);
        answer["accepted"] = argument;
    } else if (a == "reject") {
        co_await share.rejectRequest(argument);
        answer["rejected"] = argument;
    } else if (a == "cancel") {
        co_await share.cancelRequest(argument);
        answer["cancelled"] = argument;
    } else if (a == "unfollow") {
        co_await share.removeFollowing(argument);
        answer["unfollowed"] = argument;
    } else {
        SharedCalendarProvider calendar(documents, argument,
                                        [] { return CalendarDataService().loadIcsHolidays(); });
        co_await calendar.load(false);
        // A load error is rethrown as a LumaplanError so that describeError passes its text
        // through unchanged.
        if (calendar.error())
            throw LumaplanError(*calendar.error());
        answer = monthJson(calendar, call.month);
    }
    co_return answer;
}

}  // namespace

QCoro::Task<CommandOutput> runShareCommandAsync(QStringList arguments) {
    std::optional<ShareCall> call;
    // Parsing runs inside guarded and captured, so a usage error becomes a finished CommandOutput
    // carrying its message and status, and `call` stays empty.
    CommandOutput parsed = captured([&] {
        return guarded([&] {
            call = parse(arguments);
            return kExitOk;
        });
    });
    if (!call)
        co_return parsed;
    CloudServices& cloud = CloudServices::instance();
    try {
        const Json answer = co_await carryOut(*call, cloud.calendarShareService(), cloud.documents());
        co_return printed(answer);
    } catch (const std::exception& e) {
        co_return failed(e);
    }
}

int runShareCommand(const QStringList& arguments) {
    return guarded([&] {
        parse(arguments);  // a bad command line is refused before the session is looked at
        CloudServices& cloud = CloudServices::instance();
        // Refused before the session is touched when the cloud has no configuration.
        if (!cloud.config().isConfigured())
            throw LumaplanError(
                "the cloud is not configured (cloud.json beside the preferences file, or "
                "LUMAPLAN_PROJECT_ID)");
        AuthSession& session = cloud.session();
        awaitTask(session.restore());
        const auto& chosen = PlannerSession::account();
        const auto& user = session.currentUser();
        // A local guest counts as no one signed in, so its text becomes "nobody".
        const std::string signedIn = user && !user->isLocalGuest ? user->uid : std::string("nobody");
        // An --account is only accepted when it names the signed-in uid, or is "guest" while the
        // signed-in account is anonymous. With an anonymous account signed in, `--account guest`
        // passes, while any other uid is refused.
        if (chosen && *chosen != signedIn && !(*chosen == "guest" && user && user->isAnonymous))
            throw UsageError{"share works on the account signed in on this computer (" + signedIn +
                             "); --account " + *chosen + " does not apply"};
        // The asynchronous run is awaited to completion. Its captured standard output is written
        // and flushed before its error text, and its status becomes this command's exit status.
        const CommandOutput output = awaitTask(runShareCommandAsync(arguments));
        std::fwrite(output.out.data(), 1, output.out.size(), stdout);
        std::fflush(stdout);
        std::fwrite(output.err.data(), 1, output.err.size(), stderr);
        std::fflush(stderr);
        return output.status;
    });
}

}  // namespace lumaplan::cli
