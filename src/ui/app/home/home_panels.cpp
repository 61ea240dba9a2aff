/*
 * Builds the views of the home page and wires them to it. install() creates the object with the
 * page as its QObject parent, so the page owns it. The constructor first settles the quest
 * provider: the given one, or its own, bound to the current user and rebound on each auth change.
 * It then builds the calendar and the Ctrl+N shortcut at once, while the quest panel and the memo
 * pad are built either immediately or after the page's first paint, as the Timing says. Page
 * signals drive the calendar and the quest panel; calendar signals drive the page.
 */
#include "ui/app/home/home_panels.h"

#include <QShortcut>

#include "state/auth_provider.h"
#include "state/month_view_model.h"
#include "state/todo_quest_provider.h"
#include "ui/app/planner_home_page.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/memo/memo_pad.h"
#include "ui/quest/todo_quest_dialog.h"
#include "ui/quest/weekly_quest_panel.h"
#include "ui/widgets/after_first_paint.h"

namespace lumaplan {

HomePanels* HomePanels::install(PlannerHomePage& page, PlannerEnvironment environment, AuthProvider* auth,
                                TodoQuestProvider* quests, Timing timing) {
    return new HomePanels(page, environment, auth, quests, timing);
}

HomePanels::HomePanels(PlannerHomePage& page, PlannerEnvironment environment, AuthProvider* auth,
                       TodoQuestProvider* quests, Timing timing)
    : QObject(&page), m_page(page), m_env(environment), m_auth(auth), m_quests(quests) {
    setObjectName(QStringLiteral("homePanels"));
    // Only the panels' own provider is bound to the user; a provider passed in is used as the
    // caller set it up.
    if (!m_quests) {
        m_ownQuests = std::make_unique<TodoQuestProvider>(environment);
        m_quests = m_ownQuests.get();
        bindQuestsToUser();
        if (m_auth)
            connect(m_auth, &AuthProvider::changed, this, &HomePanels::bindQuestsToUser);
    }

    // The calendar shows the page's month and selected day; the page hears of taps and swipes.
    m_month = new MonthViewModel(environment, this, CalendarMemosProvider::FirstLoad::Later);
    auto* calendar = new CalendarWidget(*m_month);
    calendar->setFocusedDay(page.focusedDay());
    calendar->setSelectedDay(page.selectedDay());
    connect(calendar, &CalendarWidget::daySelected, &page, &PlannerHomePage::selectDay);
    connect(calendar, &CalendarWidget::pageChanged, &page, &PlannerHomePage::setFocusedDay);
    connect(calendar, &CalendarWidget::shareRequested, &page, &PlannerHomePage::openSharePage);
    connect(&page, &PlannerHomePage::focusedDayChanged, calendar, &CalendarWidget::setFocusedDay);
    connect(&page, &PlannerHomePage::selectedDayChanged, calendar, &CalendarWidget::setSelectedDay);
    page.setCalendarArea(calendar);
    m_calendar = calendar;
    // Ctrl+N: a new memo on the selected day.
    auto* newMemo = new QShortcut(QKeySequence::New, &page);
    connect(newMemo, &QShortcut::activated, calendar,
            [calendar, &page] { calendar->showQuickMemoPopup(page.selectedDay()); });

    if (timing == Timing::AfterFirstFrame) {
        // If the panels are destroyed before the first paint, the guarded pointer is null and the
        // callback does nothing.
        QPointer<HomePanels> self(this);
        afterFirstPaint(&page, [self] {
            if (self)
                self->buildQuestPanelAndMemoPad();
        });
    } else {
        buildQuestPanelAndMemoPad();
    }
}

void HomePanels::buildQuestPanelAndMemoPad() {
    // The quest panel follows the selected day (its week, and whether ticking is allowed).
    auto* questPanel = new WeeklyQuestPanel(*m_quests, false);
    // Starts from the page's selection at build time, which may differ from the one at
    // construction when building is deferred.
    questPanel->setSelectedDate(m_page.selectedDay());
    connect(&m_page, &PlannerHomePage::selectedDayChanged, questPanel, &WeeklyQuestPanel::setSelectedDate);
    connect(questPanel, &WeeklyQuestPanel::questDialogRequested, this, &HomePanels::openQuestDialog);
    m_page.setQuestPanel(questPanel);
    m_questPanel = questPanel;

    auto* memoPad = new MemoPad(m_env);
    m_page.setMemoPanel(memoPad);
    m_memoPad = memoPad;
    // The tab order is set again only on a page already shown, now that the new widgets have
    // joined it.
    if (m_page.isVisible())
        m_page.orderTabsAsShown();
}

HomePanels::~HomePanels() = default;

void HomePanels::bindQuestsToUser() {
    // The account stays empty without an auth provider or a signed-in user, so setUser gets no
    // account.
    std::optional<AccountInfo> account;
    if (m_auth && m_auth->user())
        account = AccountInfo{m_auth->user()->uid, m_auth->user()->isAnonymous};
    m_quests->setUser(account);
}

// The dialog is modal; it gets the user as it is at the moment of opening.
void HomePanels::openQuestDialog() {
    std::optional<AuthUser> user;
    if (m_auth)
        user = m_auth->user();
    TodoQuestDialog dialog(*m_quests, user, &m_page);
    dialog.exec();
}

}  // namespace lumaplan
