// The screens of the main window: the home page, the PC link page, the weekly to-do dialog and its
// category picker, and the tutorial.
#include <QApplication>

#include "screen_registry.h"
#include "ui/app/home/home_panels.h"
#include "ui/app/pc_link_page.h"
#include "ui/app/planner_home_page.h"
#include "ui/todo/category_dialogs.h"
#include "ui/todo/weekly_todo_dialog.h"
#include "ui/tutorial/mobile_tutorial_page.h"
#include "ui/widgets/confirm_dialog.h"

namespace lumaplan::screenshots {
namespace {

// The home page with its calendar, quest panel and memo pad, showing the sample world's today.
PlannerHomePage* newHome() {
    // No calendar seeding happens here, unlike homeWithCalendar. The to-dos and categories come
    // from SampleWorld::reset, which runs before each screen. HomePanels::install gets only the
    // page.
    auto* page = new PlannerHomePage;
    HomePanels::install(*page);
    page->_initializeData();
    return page;
}

// Returns the first home page below the window, or null when there is none. The sorting step
// checks for null.
PlannerHomePage* homeOf(QWidget& window) {
    return window.findChild<PlannerHomePage*>();
}

const ScreenRegistry::Registration home{ScreenMaker{"home",
                                                    [](const ScreenContext& context) {
                                                        auto* page = newHome();
                                                        return inWindow(page, context);
                                                    },
                                                    {}}};

const ScreenRegistry::Registration homeNarrow{ScreenMaker{"home-narrow",
                                                          [](const ScreenContext&) {
                                                              auto* page = newHome();
                                                              // The given context is ignored. A fixed 900×600
                                                              // window shows the layout at a narrow width.
                                                              return inWindow(page, ScreenContext{900, 600});
                                                          },
                                                          {}}};

const ScreenRegistry::Registration homeCollapsed{ScreenMaker{"home-collapsed",
                                                             [](const ScreenContext& context) {
                                                                 auto* page = newHome();
                                                                 // Both sections are collapsed before the page goes
                                                                 // into its window, so the page is laid out collapsed
                                                                 // from its first show.
                                                                 page->_toggleTodoCollapsed();
                                                                 page->_toggleMemoCollapsed();
                                                                 return inWindow(page, context);
                                                             },
                                                             {}}};

const ScreenRegistry::Registration homeSorted{ScreenMaker{"home-sorted",
                                                          [](const ScreenContext& context) {
                                                              auto* page = newHome();
                                                              return inWindow(page, context);
                                                          },
                                                          [](QWidget& window) {
                                                              // This screen differs from "home" only in this step.
                                                              // Sorting runs in prepare, after the page is shown
                                                              // and laid out, so the picture shows the re-sorted
                                                              // list.
                                                              if (PlannerHomePage* page = homeOf(window))
                                                                  page->_sortTodosByTime();
                                                          }}};

const ScreenRegistry::Registration pcLink{ScreenMaker{
    "pc-link",
    [](const ScreenContext& context) { return inWindow(new PcLinkPage(PcLinkActions{}), context); },
    {}}};

// The PC link page's two questions (their texts are Korean in every language).
const ScreenRegistry::Registration linkResetQuestion{
    ScreenMaker{"pc-link-reset-dialog",
                [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                    // With no parent, the confirm dialog is its own window, so the main loop keeps
                    // the dialog's own size.
                    return makeConfirmDialog(nullptr, PcLinkPage::guestDataQuestion());
                },
                {}}};

const ScreenRegistry::Registration linkGuestQuestion{
    ScreenMaker{"pc-link-guest-dialog",
                [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                    return makeConfirmDialog(nullptr, PcLinkPage::guestQuestion());
                },
                {}}};

const ScreenRegistry::Registration weekly{ScreenMaker{"weekly-dialog",
                                                      [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                                                          // The dialog gets an empty callback.
                                                          return std::make_unique<WeeklyTodoDialog>(
                                                              PlannerEnvironment{}, std::function<void()>{});
                                                      },
                                                      {}}};

const ScreenRegistry::Registration weeklyEdit{
    ScreenMaker{"weekly-edit",
                [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                    // The id, title, weekdays 1–5 and the 09:30 start match the stand-up to-do of
                    // SampleWorld::reset, but the dialog edits this local copy, not the stored
                    // one.
                    WeeklyTodo todo;
                    todo.id = "1002";
                    todo.title = "팀 스탠드업 미팅";
                    todo.days = {1, 2, 3, 4, 5};
                    todo.startTime = DateTime::local(2025, 1, 1, 9, 30);
                    return std::make_unique<WeeklyTodoEditDialog>(todo);
                },
                {}}};

const ScreenRegistry::Registration picker{ScreenMaker{
    "category-picker",
    [](const ScreenContext&) -> std::unique_ptr<QWidget> {
        // The preselected colour "#66BB6A" is the one SampleWorld::reset gives the "건강" category.
        return std::make_unique<CategoryPickerDialog>(PlannerEnvironment{}, QStringLiteral("#66BB6A"));
    },
    {}}};

const ScreenRegistry::Registration creator{ScreenMaker{"category-create",
                                                       [](const ScreenContext&) -> std::unique_ptr<QWidget> {
                                                           // The category service is a function-local static,
                                                           // so it outlives every create dialog that is made
                                                           // from it.
                                                           static TodoCategoryService categories;
                                                           return std::make_unique<CategoryCreateDialog>(
                                                               categories);
                                                       },
                                                       {}}};

const ScreenRegistry::Registration tutorial{
    ScreenMaker{"tutorial",
                [](const ScreenContext& context) -> std::unique_ptr<QWidget> {
                    auto page = std::make_unique<MobileTutorialPage>();
                    // The tutorial page is two thirds of the context size: 1440×900 gives 960×600.
                    page->resize(context.width * 2 / 3, context.height * 2 / 3);
                    return page;
                },
                {}}};

}  // namespace
}  // namespace lumaplan::screenshots
