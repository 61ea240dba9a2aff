#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "planner/planner_environment.h"

namespace lumaplan {

class AuthProvider;
class CalendarWidget;
class MemoPad;
class PlannerHomePage;
class TodoQuestProvider;
class WeeklyQuestPanel;

// The views that fill the home page's regions, plugged in and wired to the page:
// - the month calendar in the calendar area: a tapped day becomes the page's selected day, a swipe
//   moves the page's month, and the month header's arrows, title and today button move the calendar
//   (page → focusedDayChanged / selectedDayChanged → calendar);
// - the weekly quest panel above the to-do list, following the selected day; its quest button opens
//   the quest dialog;
// - the memo pad in the memo panel.
// Each view reloads on its own change notices. The quest state comes from the given provider, or
// from one of the panels' own, bound to the signed-in user. Lives as a child of the page.
class HomePanels : public QObject {
    Q_OBJECT

public:
    static HomePanels* install(PlannerHomePage& page, PlannerEnvironment environment = {},
                               AuthProvider* auth = nullptr, TodoQuestProvider* quests = nullptr);
    ~HomePanels() override;

    CalendarWidget* calendar() const { return m_calendar; }
    MemoPad* memoPad() const { return m_memoPad; }
    WeeklyQuestPanel* questPanel() const { return m_questPanel; }
    TodoQuestProvider& quests() const { return *m_quests; }

    // The quest panel's open action.
    void openQuestDialog();

private:
    HomePanels(PlannerHomePage& page, PlannerEnvironment environment, AuthProvider* auth,
               TodoQuestProvider* quests);
    void bindQuestsToUser();

    PlannerHomePage& m_page;
    QPointer<AuthProvider> m_auth;
    std::unique_ptr<TodoQuestProvider> m_ownQuests;
    TodoQuestProvider* m_quests = nullptr;
    // Owned by the page's regions.
    CalendarWidget* m_calendar = nullptr;
    MemoPad* m_memoPad = nullptr;
    WeeklyQuestPanel* m_questPanel = nullptr;
};

}  // namespace lumaplan
