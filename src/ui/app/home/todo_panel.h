#pragma once

#include <QDate>
#include <QWidget>
#include <vector>

#include "core/records/todo.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace lumaplan {

class LoadingText;
class TodoList;

// The to-do panel of the home page: a header and, while open, the body.
//
// Header: "To-do list"; from a panel width of 520 on also "- 3/7 (Today)"; the collapse arrow; the
// sort button (an icon below 520, icon and text from 520); the weekly to-do button.
// Body: the loading line while loading; otherwise the quest panel (when one is plugged in) above the
// day's to-do list, or "오늘의 할 일이 없습니다 😊" for a day without to-dos.
class TodoPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideHeader = 520;
    // How long the body takes to change between the loading line, the list and the empty-day text.
    static constexpr int kBodyFadeMs = 300;
    // The share of the body the to-do list keeps however many quests there are, and never less than
    // kLeastRows rows; the quest panel takes at most the rest and shows its header only when even one
    // quest does not fit there.
    static constexpr double kListShare = 0.5;
    static constexpr int kLeastRows = 5;

    explicit TodoPanel(QWidget* parent = nullptr);

    void setDay(const QDate& day, const QDate& today);
    void setTodos(const std::vector<Todo>& todos);
    void setLoading(bool loading);
    void setCollapsed(bool collapsed);
    // Takes ownership of the quest panel; nullptr removes it.
    void setQuestPanel(QWidget* panel);

    bool isWideHeader() const { return m_wide; }
    // The header's date text, e.g. "- 3/7 (Today)" (empty below 520 wide).
    static QString dateText(const QDate& day, const QDate& today);

    TodoList* todoList() const { return m_list; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* dateLabel() const { return m_date; }
    QToolButton* collapseButton() const { return m_collapse; }
    QToolButton* sortIconButton() const { return m_sortIcon; }
    QPushButton* sortTextButton() const { return m_sortText; }
    QToolButton* weeklyButton() const { return m_weekly; }
    QLabel* emptyDayLabel() const { return m_emptyDay; }
    QWidget* body() const { return m_body; }
    QWidget* loadingLine() const;
    bool showsLoading() const;
    // The height the open panel needs for its header, the quest panel's header and one quest, and
    // kLeastRows to-do rows; the header's alone while collapsed.
    int leastHeight() const;
    // The height of the to-do list's least rows.
    static int leastListHeight();

signals:
    void collapseToggled();
    void sortRequested();
    void weeklyRequested();
    // The list handed back by the to-do list after a tick or a move.
    void todosChanged(std::vector<Todo> todos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslate();
    void restyle();
    void updateHeader();
    void updateBody();
    // Tells the quest panel how much of the body it may take.
    void fitQuestRoom();

    QDate m_day;
    QDate m_today;
    bool m_wide = false;
    bool m_loading = true;
    bool m_collapsed = false;
    bool m_hasTodos = false;

    QLabel* m_title;
    QLabel* m_date;
    QToolButton* m_collapse;
    QToolButton* m_sortIcon;
    QPushButton* m_sortText;
    QToolButton* m_weekly;
    QWidget* m_body;
    QStackedWidget* m_stack;
    LoadingText* m_loadingText;
    QWidget* m_content;
    QVBoxLayout* m_contentLayout;
    QWidget* m_questPanel = nullptr;
    QStackedWidget* m_listStack;
    TodoList* m_list;
    QLabel* m_emptyDay;
};

}  // namespace lumaplan
