#pragma once

#include <QDate>
#include <QFrame>
#include <QPointer>
#include <QString>
#include <limits>

#include "core/quests/weekly_quest.h"
#include "ui/theme/theme_fonts.h"

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace lumaplan {

class TodoQuestProvider;

// The quests of the selected day's week above the to-do list: a header with the done count, whether
// quests can be ticked (only on today), a collapse button and the quest button, then one row per
// quest with its progress and a circle that marks it done today. It holds no quest data: it rebuilds
// from the quest state holder whenever that changes.
class WeeklyQuestPanel : public QFrame {
    Q_OBJECT

public:
    WeeklyQuestPanel(TodoQuestProvider& provider, bool compact = false, QWidget* parent = nullptr);

    void setSelectedDate(const QDate& date);
    QDate selectedDate() const { return m_date; }
    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);
    // Grows with the text scale.
    int rowHeight() const { return ThemeFonts::grow(m_compact ? 54 : 60); }
    // The list's height for a number of rows in a window of the given height.
    int listHeightFor(int rows, int windowHeight) const;
    // The most height the panel may take (its owner keeps the rest for its own list). With less room
    // than the header and one row, the panel shows its header only, until the room comes back; the
    // user's own collapse choice is kept apart from this.
    void setRoom(int pixels);
    bool isSqueezed() const { return m_squeezed; }
    // The room the panel needs to show its header and one row.
    int leastOpenHeight() const;

    // Whether the selected date is today (only then can a quest be ticked).
    bool isToday() const;
    // Ticks the quest for today and shows the outcome.
    void markDone(const QString& questId);
    QString headerCountText() const;
    QString statusText() const;

signals:
    void questDialogRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _rebuild();
    // The list's height for the rows shown, in the present window.
    void _fitListHeight();
    // The rows (or the empty line) while neither collapsed nor squeezed.
    void _showBody();

    TodoQuestProvider& m_provider;
    bool m_compact;
    bool m_collapsed = false;
    bool m_squeezed = false;
    int m_room = std::numeric_limits<int>::max();
    QDate m_date;
    QLabel* m_title = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_status = nullptr;
    QToolButton* m_collapse = nullptr;
    QToolButton* m_questButton = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_empty = nullptr;
    int m_shownRows = 0;
    QPointer<QWidget> m_watchedWindow;
};

}  // namespace lumaplan
