#include <string>
#include <vector>

#include "cli/cli_output.h"
#include "cli/planner_commands.h"
#include "cli/planner_session.h"
#include "core/clock.h"
#include "core/quests/todo_quest_engine.h"
#include "core/records/record_rules.h"
#include "state/todo_quest_provider.h"

namespace lumaplan::cli {

namespace {

using Json = nlohmann::ordered_json;

Json questJson(const TodoQuestProvider& provider, const WeeklyQuest& quest) {
    Json json = quest.toJson();
    // The progress is always that of the current week, whichever week the quest was found for.
    json["progress"] = provider.progressForWeek(quest, provider.currentWeekKey()).toJson();
    return json;
}

// Deleted quests count as absent. The returned pointer points into the provider's list, so it is
// only meaningful until that list changes.
const WeeklyQuest* findQuest(const TodoQuestProvider& provider, const std::string& id) {
    for (const WeeklyQuest& quest : provider.weeklyQuests()) {
        if (quest.id == id && !quest.deleted)
            return &quest;
    }
    return nullptr;
}

}  // namespace

int runQuestCommand(const QStringList& arguments) {
    return guarded([&] {
        QStringList args = arguments;
        if (args.isEmpty())
            throw UsageError{"usage: quest add TITLE --target N | list | done ID [--date DATE] | delete ID"};
        const QString verb = args.takeFirst();
        if (verb == "add") {
            const auto target = takeOption(args, "--target");
            expectPositional(args, 1, "quest add TITLE --target N");
            if (!target)
                throw UsageError{"--target is required (1-7)"};
            // The number goes through the list parser only for its range check and messages: "4"
            // gives 4, while "3,4" passes here and is refused by the comma check below, and "3,3"
            // is refused as given twice.
            const int days = parseNumberList(*target, RecordRules::kMinQuestTarget,
                                             RecordRules::kMaxQuestTarget, "days per week")
                                 .front();
            if (target->contains(','))
                throw UsageError{"--target takes one number (1-7)"};
            if (args[0].trimmed().isEmpty())
                throw UsageError{"the title is empty"};
            // Opened only after all argument checks, so a bad command line leaves the stored data
            // unopened.
            PlannerSession::open();
            TodoQuestProvider provider;
            // The provider must be bound to the scope's user before it is read or written; every
            // verb does this first.
            provider.setUser(PlannerSession::currentUser());
            const auto quest =
                provider.addWeeklyQuest(TodoQuestProvider::kMaxActiveQuests, days, args[0].toStdString());
            printJson(questJson(provider, *quest));
            return kExitOk;
        }
        if (verb == "list") {
            expectPositional(args, 0, "quest list");
            PlannerSession::open();
            TodoQuestProvider provider;
            provider.setUser(PlannerSession::currentUser());
            Json quests = Json::array();
            for (const WeeklyQuest& quest :
                 provider.activeWeeklyQuestsForDate(PlannerSession::environment().time().now())) {
                quests.push_back(questJson(provider, quest));
            }
            const auto tier = TodoQuestEngine::_tierMetaForXpOnly(provider.xpRecord().xp);
            printJson(Json{{"weekKey", provider.currentWeekKey()},
                           {"quests", quests},
                           {"xp", provider.xpRecord().xp},
                           {"tier", std::string(tier.key)}});
            return kExitOk;
        }
        if (verb == "done") {
            const auto date = takeOption(args, "--date");
            expectPositional(args, 1, "quest done ID [--date DATE]");
            std::optional<DateTime> at;
            if (date) {
                // The date is validated before the session opens. Keys are compared as strings: a
                // date after today is refused, as is one whose week key sorts before the last of
                // the kept week keys, which the message reports as the oldest.
                const DateTime day = parseDateArgument(*date);
                const DateTime now = PlannerSession::environment().time().now();
                const std::string dayKey = TodoQuestEngine::dateKey(day);
                if (dayKey > TodoQuestEngine::dateKey(now))
                    throw UsageError{"--date is after today: " + dayKey};
                const std::vector<std::string> kept = TodoQuestEngine::keptWeekKeys(now);
                if (TodoQuestEngine::weekKey(day) < kept.back())
                    throw UsageError{"--date is older than the kept weeks (from " + kept.back() +
                                     "): " + dayKey};
                // For today `at` stays empty and markDoneToday falls back on its own time; an
                // earlier day is recorded as local noon of that day.
                if (dayKey != TodoQuestEngine::dateKey(now))
                    at = DateTime::local(day.year(), day.month(), day.day(), 12);
            }
            PlannerSession::open();
            TodoQuestProvider provider;
            provider.setUser(PlannerSession::currentUser());
            const std::string id = args[0].toStdString();
            // The id is checked first so an unknown id gets its own message instead of the generic
            // "not marked" one.
            if (!findQuest(provider, id))
                return fail("no quest with id " + id);
            const auto result = provider.markDoneToday(id, at);
            if (!result)
                return fail(
                    "not marked: the quest is not active that week, or that day or week is already done");
            printJson(Json{{"achievedCount", result->achievedCount},
                           {"completed", result->completed},
                           {"gainedXp", result->gainedXp},
                           {"target", result->target},
                           {"xp", provider.xpRecord().xp}});
            return kExitOk;
        }
        if (verb == "delete") {
            expectPositional(args, 1, "quest delete ID");
            PlannerSession::open();
            TodoQuestProvider provider;
            provider.setUser(PlannerSession::currentUser());
            const std::string id = args[0].toStdString();
            if (!findQuest(provider, id))
                return fail("no quest with id " + id);
            provider.deleteWeeklyQuest(id);
            printJson(findQuest(provider, id)->toJson());
            return kExitOk;
        }
        throw UsageError{"unknown command: quest " + verb.toStdString()};
    });
}

}  // namespace lumaplan::cli
