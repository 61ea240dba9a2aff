/*
 * Keeps the command-line run's session state in three file-level variables and prepares the
 * planner's data once per process. open() picks where the scope's account comes from (the
 * `--account` choice, or the session stored on this computer) and only then runs the start-up
 * preparation, so the boxes are opened for that scope. useHost() marks the data as already
 * prepared, which turns open() into a no-op. The remaining functions parse arguments and throw
 * UsageError on bad input, and guarded() with describeError() turns any thrown error into an exit
 * status and a one-line message.
 */
#include "cli/planner_session.h"

#include <algorithm>
#include <filesystem>
#include <ios>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>

#include "cli/cli_output.h"
#include "cloud/await_task.h"
#include "cloud/cloud_services.h"
#include "cloud/session_account_source.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "core/records/record_rules.h"
#include "planner/planner_start_up.h"
#include "storage/app_folders.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"
#include "storage/preferences.h"

namespace lumaplan::cli {

namespace {
// The scope name LocalScope reports when there is no user; currentUser() and the `--account guest`
// choice both compare against it.
constexpr const char* kGuestScope = "guest";
// Empty unless `--account` was given; open() reads it to choose the account source.
std::optional<std::string> g_account;
// Set by open() or useHost(); once true, open() returns without doing anything.
bool g_opened = false;
bool g_hosted = false;
}  // namespace

void PlannerSession::setAccountOption(std::optional<std::string> account) {
    g_account = std::move(account);
}

const std::optional<std::string>& PlannerSession::account() {
    return g_account;
}

void PlannerSession::useHost() {
    g_opened = true;
    g_hosted = true;
}

bool PlannerSession::isHosted() {
    return g_hosted;
}

std::optional<AccountInfo> PlannerSession::currentUser() {
    // The scope is whatever the account source set in open() (or by the host) resolves to, so this
    // reflects `--account` as well as the stored session.
    const std::string scope = LocalScope::_uidOrGuest();
    if (scope == kGuestScope)
        return std::nullopt;
    // The second field is false, matching the `--account UID` source: the scope's owner is
    // reported as a signed-in, not anonymous, user.
    return AccountInfo{scope, false};
}

void PlannerSession::open() {
    if (g_opened)
        return;
    // Set before the preparation runs, so a repeated call returns at once.
    g_opened = true;
    // Static so the dispatcher object stays alive for the rest of the process after the notifier
    // is given it.
    static ManualDispatcher dispatcher;
    LocalChangeNotifier::instance().setDispatcher(dispatcher.dispatcher());
    // `--account guest` gives a source that never has a user, so the guest scope is used whatever
    // session is stored.
    if (g_account && *g_account == kGuestScope) {
        LocalScope::setAccountSource([] { return std::optional<AccountInfo>(); });
    } else if (g_account) {
        const std::string uid = *g_account;
        LocalScope::setAccountSource([uid] { return std::optional<AccountInfo>(AccountInfo{uid, false}); });
    } else {
        // The session the planner keeps on this computer (read without the network).
        AuthSession& session = CloudServices::instance().session();
        try {
            // A failed restore is only logged, and the run continues with whatever the session
            // then holds.
            awaitTask(session.restore());
        } catch (const std::exception& e) {
            logLine(std::string("[lumaplan-cli] the stored session could not be read: ") + e.what());
        }
        // The account source must be in place before the start-up steps below, because they open
        // the boxes of the resulting scope.
        LocalScope::setAccountSource(accountSourceOf(session));
    }
    PlannerStartUp::prepareLocalStorage();
    PlannerStartUp::openStartupBoxes();
    PlannerStartUp::initPlannerServices();
}

DateTime parseDateArgument(const QString& text) {
    static const std::regex form(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch match;
    const std::string s = text.toStdString();
    // regex_match requires the whole text to match, so "2024-5-1" or trailing text is refused
    // here; a well-formed but impossible date such as "2024-02-30" passes the pattern and is
    // refused by dayOf below.
    if (!std::regex_match(s, match, form))
        throw UsageError{"not a date (YYYY-MM-DD): " + s};
    const int y = std::stoi(match[1]), m = std::stoi(match[2]), d = std::stoi(match[3]);
    if (y < RecordRules::kFirstYear)
        throw UsageError{"no year 0000: " + s};
    const std::optional<DateTime> day = RecordRules::dayOf(y, m, d);
    if (!day)
        throw UsageError{"no such day: " + s};
    return *day;
}

std::pair<int, int> parseTimeArgument(const QString& text) {
    // Minutes must have two digits and hours one or two: "7:05" gives {7, 5}, "7:5" is refused,
    // and "24:00" fails the range check below.
    static const std::regex form(R"((\d{1,2}):(\d{2}))");
    std::smatch match;
    const std::string s = text.toStdString();
    if (!std::regex_match(s, match, form))
        throw UsageError{"not a time (HH:MM): " + s};
    const int h = std::stoi(match[1]), m = std::stoi(match[2]);
    if (h > 23 || m > 59)
        throw UsageError{"not a time (HH:MM): " + s};
    return {h, m};
}

std::vector<int> parseNumberList(const QString& text, int low, int high, const char* what) {
    std::vector<int> numbers;
    // Each comma-separated part is trimmed and parsed; an empty text or an empty part such as
    // "1,,3" fails toInt. With low 1 and high 7, "1, 3,5" gives {1, 3, 5} in the order given.
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < low || n > high) {
            throw UsageError{std::string("not a list of ") + what + " (" + std::to_string(low) + "-" +
                             std::to_string(high) + "): " + text.toStdString()};
        }
        // Duplicates are refused rather than merged: "3,3" throws "given twice (3)".
        if (std::find(numbers.begin(), numbers.end(), n) != numbers.end())
            throw UsageError{std::string(what) + " given twice (" + std::to_string(n) +
                             "): " + text.toStdString()};
        numbers.push_back(n);
    }
    return numbers;
}

std::string parseColorArgument(const QString& text) {
    static const std::regex form(R"(#[0-9A-Fa-f]{6})");
    const std::string s = text.toStdString();
    if (!std::regex_match(s, form))
        throw UsageError{"not a colour (#RRGGBB): " + s};
    // Returned exactly as typed, letter case included.
    return s;
}

std::optional<QString> takeOption(QStringList& arguments, const QString& name) {
    std::optional<QString> value;
    // i is not advanced after a removal, so every occurrence is removed and the last value read
    // wins; "--name" as the final argument throws. A value that itself starts with "--" is taken
    // as the value.
    for (int i = 0; i < arguments.size();) {
        if (arguments[i] != name) {
            ++i;
            continue;
        }
        if (i + 1 >= arguments.size())
            throw UsageError{name.toStdString() + " needs a value"};
        value = arguments[i + 1];
        arguments.remove(i, 2);
    }
    return value;
}

bool takeFlag(QStringList& arguments, const QString& name) {
    return arguments.removeAll(name) > 0;
}

void expectPositional(const QStringList& arguments, int count, const char* synopsis) {
    for (const QString& argument : arguments) {
        // Any argument still starting with "--" is reported as an unknown option, so callers must
        // take all their options before calling this.
        if (argument.startsWith("--"))
            throw UsageError{"unknown option " + argument.toStdString() + "; usage: " + synopsis};
    }
    if (arguments.size() != count)
        throw UsageError{std::string("usage: ") + synopsis};
}

int guarded(const std::function<int()>& body) {
    // UsageError is not a std::exception, so it needs its own handler; it must come first so that
    // usage mistakes get the usage status.
    try {
        return body();
    } catch (const UsageError& e) {
        return fail(e.message, kExitUsage);
    } catch (const std::exception& e) {
        return fail(describeError(e), kExitFailure);
    }
}

std::string describeError(const std::exception& error) {
    const std::string what = error.what();
    // Traced on the example below: the text after "(key " is "memo__guest)", and dropping its last
    // character leaves the key name "memo__guest".
    if (dynamic_cast<const PreferenceTypeError*>(&error)) {
        // "type 'int' is not a subtype of type 'String' (key memo__guest)"
        const std::size_t key = what.find("(key ");
        const std::string name = key == std::string::npos ? std::string() : what.substr(key + 5);
        return "the preferences file " + AppFolders::preferencesFile().string() +
               " holds a value of the wrong type" +
               (name.empty() ? std::string() : " under the key " + name.substr(0, name.size() - 1)) +
               "; the planner's own screens rewrite it when the value is next saved";
    }
    // The file-system and stream checks come before the runtime_error test near the end because
    // both error kinds derive from it through system_error and would otherwise be passed through
    // as bare library text.
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&error)) {
        return file->path1().string() + ": " + file->code().message();
    }
    if (const auto* io = dynamic_cast<const std::ios_base::failure*>(&error)) {
        (void)io;
        return "a file could not be read or written";
    }
    if (const auto* json = dynamic_cast<const nlohmann::json::exception*>(&error)) {
        // "[json.exception.type_error.302] type must be string, but is number"
        const std::size_t end = what.find("] ");
        return "unexpected JSON: " + (end == std::string::npos ? what : what.substr(end + 2)) + " (id " +
               std::to_string(json->id) + ")";
    }
    if (dynamic_cast<const LumaplanError*>(&error) || dynamic_cast<const std::runtime_error*>(&error))
        return what;
    // Any other exception type is marked as internal.
    return "internal error: " + what;
}

}  // namespace lumaplan::cli
