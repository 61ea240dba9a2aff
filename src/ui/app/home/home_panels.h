#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

#include "planner/planner_environment.h"

namespace lumaplan {

class AuthProvider;
class CalendarWidget;
class MemoPad;
class MonthViewModel;
class PlannerHomePage;
class TodoQuestProvider;
class WeeklyQuestPanel;

// The views that fill the home page's regions, plugged in and wired to the page:
// - the month calendar in the calendar area, drawing the panels' month model (memos read after the
//   page's first frame): a tapped day becomes the page's selected day, a swipe
//   moves the page's month, and the month header's arrows, title and today button move the calendar
//   (page → focusedDayChanged / selectedDayChanged → calendar);
// - the weekly quest panel above the to-do list, following the selected day; its quest button opens
//   the quest dialog;
// - the memo pad in the memo panel.
// Each view reloads on its own change notices. The quest state comes from the given provider, or
// from one of the panels' own, bound to the signed-in user. Lives as a child of the page.
//
// At the program's start the quest panel and the memo pad follow the page's first frame
// (Timing::AfterFirstFrame): the frame does not wait for them. Until then the memo panel holds its
// empty placeholder, which takes neither the keyboard nor the mouse, and the quest panel's place is
// inside the to-do panel's body, which shows the loading line until the day's to-dos are read (after
// the first frame too). Built, each starts from the page's state at that moment (the selected day).
class HomePanels : public QObject {
    Q_OBJECT

public:
    enum class Timing { Now, AfterFirstFrame };

    static HomePanels* install(PlannerHomePage& page, PlannerEnvironment environment = {},
                               AuthProvider* auth = nullptr, TodoQuestProvider* quests = nullptr,
                               Timing timing = Timing::Now);
    ~HomePanels() override;

    CalendarWidget* calendar() const { return m_calendar; }
    MonthViewModel& month() const { return *m_month; }
    // Null until built (see Timing).
    MemoPad* memoPad() const { return m_memoPad; }
    WeeklyQuestPanel* questPanel() const { return m_questPanel; }
    TodoQuestProvider& quests() const { return *m_quests; }

    // The quest panel's open action.
    void openQuestDialog();

private:
    HomePanels(PlannerHomePage& page, PlannerEnvironment environment, AuthProvider* auth,
               TodoQuestProvider* quests, Timing timing);
    void bindQuestsToUser();
    void buildQuestPanelAndMemoPad();

    PlannerHomePage& m_page;
    PlannerEnvironment m_env;
    QPointer<AuthProvider> m_auth;
    std::unique_ptr<TodoQuestProvider> m_ownQuests;
    TodoQuestProvider* m_quests = nullptr;
    MonthViewModel* m_month = nullptr;  // a child
    // Owned by the page's regions.
    CalendarWidget* m_calendar = nullptr;
    MemoPad* m_memoPad = nullptr;
    WeeklyQuestPanel* m_questPanel = nullptr;
};

}  // namespace lumaplan
