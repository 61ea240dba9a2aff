#include "cli/planner_session.h"

#include <memory>
#include <regex>

#include "cli/cli_output.h"
#include "core/lumaplan_error.h"
#include "planner/planner_start_up.h"
#include "storage/app_folders.h"
#include "storage/local_change_notifier.h"
#include "storage/local_scope.h"

namespace lumaplan::cli {

namespace {
std::optional<std::string> g_account;
}  // namespace

bool PlannerSession::takeAccountOption(QStringList& arguments, std::string& error) {
    while (!arguments.isEmpty() && arguments.front() == "--account") {
        arguments.removeFirst();
        if (arguments.isEmpty() || arguments.front().trimmed().isEmpty()) {
            error = "--account needs a user id";
            return false;
        }
        g_account = arguments.takeFirst().toStdString();
    }
    return true;
}

const std::optional<std::string>& PlannerSession::account() {
    return g_account;
}

void PlannerSession::open() {
    static bool opened = false;
    if (opened)
        return;
    opened = true;
    static ManualDispatcher dispatcher;
    LocalChangeNotifier::instance().setDispatcher(dispatcher.dispatcher());
    if (g_account) {
        const std::string uid = *g_account;
        LocalScope::setAccountSource([uid] { return std::optional<AccountInfo>(AccountInfo{uid, false}); });
    } else {
        LocalScope::setAccountSource({});
    }
    PlannerStartUp::prepareLocalStorage();
    PlannerStartUp::openStartupBoxes();
    PlannerStartUp::initPlannerServices();
}

DateTime parseDateArgument(const QString& text) {
    static const std::regex form(R"((\d{4})-(\d{2})-(\d{2}))");
    std::smatch match;
    const std::string s = text.toStdString();
    if (!std::regex_match(s, match, form))
        throw UsageError{"not a date (YYYY-MM-DD): " + s};
    const int y = std::stoi(match[1]), m = std::stoi(match[2]), d = std::stoi(match[3]);
    const DateTime day = DateTime::local(y, m, d);
    if (day.year() != y || day.month() != m || day.day() != d)
        throw UsageError{"no such day: " + s};
    return day;
}

std::pair<int, int> parseTimeArgument(const QString& text) {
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
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < low || n > high) {
            throw UsageError{std::string("not a list of ") + what + " (" + std::to_string(low) + "-" +
                             std::to_string(high) + "): " + text.toStdString()};
        }
        numbers.push_back(n);
    }
    return numbers;
}

std::string parseColorArgument(const QString& text) {
    static const std::regex form(R"(#[0-9A-Fa-f]{6})");
    const std::string s = text.toStdString();
    if (!std::regex_match(s, form))
        throw UsageError{"not a colour (#RRGGBB): " + s};
    return s;
}

std::optional<QString> takeOption(QStringList& arguments, const QString& name) {
    std::optional<QString> value;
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
        if (argument.startsWith("--"))
            throw UsageError{"unknown option " + argument.toStdString() + "; usage: " + synopsis};
    }
    if (arguments.size() != count)
        throw UsageError{std::string("usage: ") + synopsis};
}

int guarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const UsageError& e) {
        return fail(e.message, kExitUsage);
    } catch (const std::exception& e) {
        return fail(e.what(), kExitFailure);
    }
}

}  // namespace lumaplan::cli
