#pragma once

#include <QCoreApplication>
#include <QString>
#include <optional>

#include "cloud/auth_user.h"
#include "core/quests/weekly_quest_progress.h"
#include "state/todo_quest_provider.h"

namespace lumaplan {

// The quest screens' texts and the rules that pick them (English source; Korean and Japanese from
// the translations).
class QuestTexts {
    Q_DECLARE_TR_FUNCTIONS(QuestTexts)

public:
    // "Progress 2/3 · Today +1 EXP (bonus on completion)", the count capped at the target.
    static QString progressLine(const WeeklyQuestProgress& progress);
    // The message after ticking a quest.
    static QString markDoneMessage(const TodoQuestProvider::MarkDoneResult& result);
    // Who is signed in, for the quest dialog.
    static QString accountLine(const std::optional<AuthUser>& user);
    static QString limitMessage(int limit);
    static QString availableInfo(int active, int limit);
    static QString weeklyTarget(std::int64_t target);
};

}  // namespace lumaplan
