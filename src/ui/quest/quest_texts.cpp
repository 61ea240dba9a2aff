/*
 * Builds the quest screens' user-facing strings through tr and picks among variants from the
 * values passed in. No state is kept between calls.
 */
#include "ui/quest/quest_texts.h"

#include <algorithm>

namespace lumaplan {

QString QuestTexts::progressLine(const WeeklyQuestProgress& progress) {
    // Counts above the target show as the target, so 5 achieved of 3 reads 3/3.
    const std::int64_t count = std::min(progress.achievedCount, progress.target);
    return tr("Progress %1/%2 · Today +%3 EXP (bonus on completion)").arg(count).arg(progress.target).arg(1);
}

QString QuestTexts::markDoneMessage(const TodoQuestProvider::MarkDoneResult& result) {
    // A gain under 1 EXP is treated as a repeat tick, and it is checked before the completed flag.
    if (result.gainedXp < 1)
        return tr("Already done.");
    if (result.completed)
        return tr("Completed! EXP +%1").arg(result.gainedXp);
    return tr("Done! EXP +%1").arg(result.gainedXp);
}

QString QuestTexts::accountLine(const std::optional<AuthUser>& user) {
    if (!user)
        return tr("Not signed in");
    if (user->isAnonymous)
        return tr("Guest (not linked)");
    const QString text = QString::fromStdString(
        user->email && !user->email->empty() ? *user->email : user->displayName.value_or(std::string()));
    return text.trimmed().isEmpty() ? tr("Signed in") : text;
}

QString QuestTexts::limitMessage(int limit) {
    return tr("You can add up to %1 quests.").arg(limit);
}

QString QuestTexts::availableInfo(int active, int limit) {
    return tr("- Available quests %1/%2\n- Deletions run every Sunday at 00:00").arg(active).arg(limit);
}

QString QuestTexts::weeklyTarget(std::int64_t target) {
    return tr("Weekly target %1x").arg(target);
}

}  // namespace lumaplan
