#pragma once

#include <QWidget>

#include "core/quests/weekly_quest.h"
#include "core/quests/weekly_quest_progress.h"

namespace lumaplan {

// One quest: title (struck through once the week is complete), the progress line, and at the right
// a green check when complete, an outlined check when the day is already done, otherwise a circle
// that ticks the quest (dimmed and inert when not tappable).
class QuestRow : public QWidget {
    Q_OBJECT

public:
    enum class Mark { Complete, DoneToday, Open };

    QuestRow(const WeeklyQuest& quest, const WeeklyQuestProgress& progress, Mark mark, bool tappable,
             int height, QWidget* parent = nullptr);

    Mark mark() const { return m_mark; }
    bool isTappable() const { return m_tappable; }

signals:
    void tapped(const QString& questId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF markRect() const;

    WeeklyQuest m_quest;
    WeeklyQuestProgress m_progress;
    Mark m_mark;
    bool m_tappable;
};

}  // namespace lumaplan
