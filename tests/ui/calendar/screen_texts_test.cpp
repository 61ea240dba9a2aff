// The calendar, memo pad and quest screens speak the installed language: each of them has its own
// translation context, and a text missing from it would show in English.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include "state/month_view_model.h"
#include "state/todo_quest_provider.h"
#include "ui/calendar/calendar_widget.h"
#include "ui/calendar/ui_planner_fixture.h"
#include "ui/l10n/translation_installer.h"
#include "ui/memo/memo_pad.h"
#include "ui/quest/todo_quest_dialog.h"
#include "ui/quest/weekly_quest_panel.h"

namespace lumaplan {
namespace {

QApplication& app() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

class ScreenTextsTest : public testing::UiPlannerFixture {
protected:
    ~ScreenTextsTest() override { TranslationInstaller::installLanguage(app(), "en"); }
};

// The calendar, memo pad and quest panel follow a change of language on screen; the management
// dialog, made anew each time it opens, is made after the change.
TEST_F(ScreenTextsTest, EveryScreenFollowsTheInstalledLanguage) {
    MonthViewModel month(env());
    CalendarWidget calendar(month);
    MemoPad pad(env());
    TodoQuestProvider quests(env());
    quests.setUser(std::nullopt);
    WeeklyQuestPanel panel(quests);
    std::unique_ptr<WeeklyQuestManageDialog> manage;

    struct Text {
        const char* what;
        std::function<QString()> read;
        QString ko;
        QString ja;
        QString en;
    };
    const Text texts[] = {
        {"calendar title", [&] { return calendar.findChild<QLabel*>("calendarTitle")->text(); }, "캘린더",
         "カレンダー", "Calendar"},
        {"holiday button", [&] { return calendar.findChild<QToolButton*>("holidayButton")->toolTip(); },
         "휴일 추가", "祝日を追加", "Add holiday"},
        {"memo pad placeholder", [&] { return pad.editor()->placeholderText(); }, "메모를 입력하세요",
         "メモを入力...", "Write a memo..."},
        {"quest status", [&] { return panel.findChild<QLabel*>("questStatus")->text(); }, "달성 가능",
         "達成可能", "Available today"},
        {"quest empty list", [&] { return panel.findChild<QLabel*>("questEmpty")->text(); },
         "등록된 퀘스트가 없습니다.", "クエストがありません。", "No quests added."},
        {"manage add button", [&] { return manage->findChild<QPushButton*>("questAdd")->text(); }, "추가",
         "追加", "Add"},
    };
    for (const char* language : {"ko", "ja", "en"}) {
        ASSERT_TRUE(TranslationInstaller::installLanguage(app(), language)) << language;
        QApplication::processEvents();
        manage = std::make_unique<WeeklyQuestManageDialog>(quests);
        for (const Text& text : texts) {
            SCOPED_TRACE(std::string(language) + " " + text.what);
            const QString expected = std::string(language) == "ko"   ? text.ko
                                     : std::string(language) == "ja" ? text.ja
                                                                     : text.en;
            EXPECT_EQ(text.read(), expected);
        }
    }
}

}  // namespace
}  // namespace lumaplan
