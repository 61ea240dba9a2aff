// The share management page and the shared calendar viewer over a fake cloud.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "state/shared_calendar_provider.h"
#include "ui/calendar/month_grid.h"
#include "ui/l10n/translation_installer.h"
#include "ui/share/calendar_share_page.h"
#include "ui/share/fake_share_backend.h"
#include "ui/share/shared_calendar_page.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/page_stack.h"

namespace lumaplan {
namespace {

using Json = nlohmann::json;

// A followed owner as listCalendarFollowing returns it: plain JSON, not wire form, with an empty
// photo URL.
Json following(const std::string& uid, const std::string& label) {
    return Json{{"ownerUid", uid}, {"ownerLabel", label}, {"ownerPhotoURL", ""}};
}

// The document sits at users/<owner>/calendarShareRequests/<viewer>, and the fake's accept and
// reject match on that last segment.
Json requestDocument(const std::string& owner, const std::string& viewer, const std::string& label) {
    return testing::FakeShareBackend::wire("users/" + owner + "/calendarShareRequests/" + viewer,
                                           Json{{"viewerLabel", {{"stringValue", label}}},
                                                {"createdAt", {{"timestampValue", "2026-01-05T00:30:00Z"}}}});
}

class SharePagesTest : public ::testing::Test {
protected:
    // Signing up first makes the uid u1, which is the owner the request documents below are filed
    // under. The stack is shown so the isVisible checks can succeed.
    void SetUp() override {
        cloud.signUp();
        stack->resize(700, 900);
        stack->show();
    }

    // A share page in a page stack, loaded.
    CalendarSharePage* open() {
        auto* page = new CalendarSharePage(cloud.share, cloud.stack.documents);
        // The page asks for a code through this callback, which returns whatever `typed` holds
        // when asked; an empty optional is how the tests cancel.
        page->setCodeAsker([this](QWidget*) { return typed; });
        stack->push(page);
        return page;
    }
    static bool settle(CalendarSharePage* page) {
        // Waits up to 5000 ms until both reloading and busy are clear. It returns false on
        // timeout, so ASSERT_TRUE(settle(...)) fails the test.
        return QTest::qWaitFor([page] { return !page->isReloading() && !page->isBusy(); }, 5000);
    }
    static QString message(CalendarSharePage* page) { return page->message()->text(); }

    testing::FakeShareBackend cloud;
    // Declared after `cloud`, so the stack and its pages are destroyed before the backend they
    // use.
    std::unique_ptr<PageStack> stack = std::make_unique<PageStack>();
    std::optional<QString> typed;
};

TEST_F(SharePagesTest, FirstOpeningLoadsAndTheNextShowsTheCachedListsAtOnce) {
    cloud.following = Json::array({following("o1", "Mina")});
    cloud.incoming = Json::array({requestDocument("u1", "v1", "Jun")});
    CalendarSharePage* page = open();
    // Checked right after open, before the event loop has run. With nothing cached yet, the
    // loading pane shows.
    EXPECT_TRUE(page->isLoading()) << "nothing cached: the loading pane";
    EXPECT_TRUE(page->findChild<QWidget*>("loadingPane")->isVisible());
    ASSERT_TRUE(settle(page));
    EXPECT_FALSE(page->isLoading());
    EXPECT_EQ(page->findChild<QLabel*>("myCode")->text(), "LP-ABCD-EFGH-2345");
    EXPECT_EQ(page->slotTile(0)->title(), "Mina");
    // Only one owner is followed, so the second slot shows the empty label.
    EXPECT_EQ(page->slotTile(1)->title(), "비어 있음");
    ASSERT_EQ(page->incoming().size(), 1u);
    EXPECT_EQ(page->statusText(), "완료");
    // Shown because the account came from an anonymous sign-up.
    EXPECT_TRUE(page->findChild<QLabel*>("guestNote")->isVisible()) << "an anonymous account";
    stack->pop();

    // Again by the same user: the cached overview at once, refreshed in place.
    cloud.following = Json::array({following("o1", "Mina"), following("o2", "Hyun")});
    page = open();
    EXPECT_FALSE(page->isLoading());
    EXPECT_TRUE(page->isRefreshing());
    EXPECT_EQ(page->slotTile(0)->title(), "Mina");
    EXPECT_EQ(page->slotTile(1)->title(), "비어 있음") << "the cached list first";
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(page->slotTile(1)->title(), "Hyun");
    stack->pop();

    // Another account: the loading pane again.
    testing::await(cloud.stack.session.signOut());
    cloud.signUp();
    page = open();
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(settle(page));
}

// Opened by nobody signed in, the page says a login is needed in the page's language (Korean), not in
// the service's English.
TEST_F(SharePagesTest, NobodySignedInIsToldInTheUsersLanguage) {
    testing::await(cloud.stack.session.signOut());
    const struct {
        const char* language;
        const char* text;
    } cases[] = {{"ko", "로그인이 필요합니다."}, {"ja", "ログインが必要です。"}, {"en", "Login required."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Each language gets a fresh page, so the error text is produced in the language installed
        // at the time it is built.
        ASSERT_TRUE(TranslationInstaller::installLanguage(*qApp, c.language));
        CalendarSharePage* page = open();
        ASSERT_TRUE(settle(page));
        ASSERT_TRUE(page->errorText());
        EXPECT_EQ(*page->errorText(), QString::fromUtf8(c.text));
        stack->pop();
    }
}

TEST_F(SharePagesTest, FourCalendarsDisableAddButSlotsStillOpen) {
    cloud.following =
        Json::array({following("o1", "A"), following("o2", "B"), following("o3", "C"), following("o4", "D")});
    CalendarSharePage* page = open();
    ASSERT_TRUE(settle(page));
    // With four calendars followed, adding is disabled, but clicking a slot still pushes that
    // owner's viewer with its label and uid.
    EXPECT_FALSE(page->addButton()->isEnabled());
    QTest::mouseClick(page->slotTile(3), Qt::LeftButton);
    auto* calendar = qobject_cast<SharedCalendarPage*>(stack->top());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->titleText(), "D");
    EXPECT_EQ(calendar->provider().ownerUid(), "o4");
}

TEST_F(SharePagesTest, AnEmptyCodeShowsADashAndCannotBeCopied) {
    cloud.code.clear();
    CalendarSharePage* page = open();
    ASSERT_TRUE(settle(page));
    // An empty code shows a dash and disables copying. Refreshing after the code is restored
    // enables copying again.
    EXPECT_EQ(page->findChild<QLabel*>("myCode")->text(), "—");
    EXPECT_FALSE(page->copyButton()->isEnabled());

    cloud.code = "LP-ABCD-EFGH-2345";
    page->refreshButton()->click();
    ASSERT_TRUE(settle(page));
    // The clipboard is cleared first, so the following check proves the copy actually happened.
    QApplication::clipboard()->clear();
    page->copyButton()->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "LP-ABCD-EFGH-2345");
    EXPECT_EQ(message(page), "공유 코드가 복사되었습니다.");
    // The confirmation is set to disappear after 4000 ms.
    EXPECT_EQ(page->message()->timer().interval(), 4000);
}

TEST_F(SharePagesTest, AddSendsOnlyATypedCodeAndSaysWhatHappened) {
    CalendarSharePage* page = open();
    ASSERT_TRUE(settle(page));
    // Neither a cancelled prompt nor a whitespace-only answer sends anything.
    for (const std::optional<QString>& answer : {std::optional<QString>(), std::optional<QString>("   ")}) {
        typed = answer;
        page->addButton()->click();
        ASSERT_TRUE(settle(page));
    }
    EXPECT_EQ(cloud.calls("redeemCalendarShareCode"), 0) << "cancelled or empty: nothing sent";

    const struct {
        std::string status;
        QString message;
    } cases[] = {{"requested", "요청을 보냈습니다. 상대가 승인하면 쌍방 연결됩니다."},
                 {"connected", "이미 연결되어 있어요."}};
    for (const auto& c : cases) {
        cloud.redeemStatus = c.status;
        typed = QString("lp-wxyz-2345-abcd");
        page->addButton()->click();
        // These are checked before settling: during the request, the busy overlay covers the page
        // and refresh is disabled.
        EXPECT_TRUE(page->isBusy());
        EXPECT_TRUE(page->findChild<QWidget*>("busyOverlay")->isVisible());
        EXPECT_FALSE(page->refreshButton()->isEnabled());
        ASSERT_TRUE(settle(page));
        EXPECT_EQ(message(page), c.message);
    }

    // A refusal: the prefix and the server's text; the lists stay.
    cloud.failing["redeemCalendarShareCode"] = "That code is not valid.";
    // `typed` still holds the last code from the loop, so the refusal comes from the server's
    // configured message.
    page->addButton()->click();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(message(page), "추가 실패: FAILED_PRECONDITION: That code is not valid. (HTTP 400)");
    // A malformed code never leaves.
    const int sent = cloud.calls("redeemCalendarShareCode");
    // A code of the wrong shape is rejected by the client, so the call count stays the same and
    // the message carries invalid-argument.
    typed = QString("LP-1234");
    page->addButton()->click();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(cloud.calls("redeemCalendarShareCode"), sent);
    EXPECT_TRUE(message(page).startsWith("추가 실패: invalid-argument"));
}

TEST_F(SharePagesTest, AcceptingARequestReloadsTheListsAndAFailedLoadKeepsThem) {
    cloud.incoming = Json::array({requestDocument("u1", "v1", "Jun"), requestDocument("u1", "v2", "Sora")});
    CalendarSharePage* page = open();
    ASSERT_TRUE(settle(page));
    ASSERT_EQ(page->incoming().size(), 2u);
    // The first accept button found belongs to v1, the first request in the list; the fake then
    // drops v1 and keeps v2.
    auto* accept = page->findChild<QWidget*>("incomingList")->findChild<QPushButton*>("acceptButton");
    ASSERT_NE(accept, nullptr);
    accept->click();
    ASSERT_TRUE(settle(page));
    EXPECT_EQ(message(page), "요청을 승인했습니다.");
    ASSERT_EQ(page->incoming().size(), 1u);
    EXPECT_EQ(page->incoming()[0].viewerUid, "v2");

    // Makes the request query fail. The page reports the error but keeps the list it already
    // showed, and does not fall back to the loading pane.
    cloud.failing["calendarShareRequests"] = "down";
    page->refreshButton()->click();
    ASSERT_TRUE(settle(page));
    ASSERT_TRUE(page->errorText());
    EXPECT_TRUE(page->errorText()->contains("down"));
    EXPECT_EQ(page->incoming().size(), 1u) << "what was shown stays";
    EXPECT_FALSE(page->isLoading());
}

TEST_F(SharePagesTest, TheViewerShowsTheOwnersMonthAndItsDaySheet) {
    // The "bad" memo has only an integer text field and should count as one skipped document,
    // while the recurring rule repeats on days 5 and 20 of every month.
    cloud.collections["users/o1/memos"] = Json::array(
        {testing::FakeShareBackend::wire("users/o1/memos/m1",
                                         Json{{"id", {{"stringValue", "m1"}}},
                                              {"text", {{"stringValue", "Trip"}}},
                                              {"dateKey", {{"stringValue", "2025-03-30"}}},
                                              {"endDateKey", {{"stringValue", "2025-04-02"}}}}),
         testing::FakeShareBackend::wire("users/o1/memos/bad", Json{{"text", {{"integerValue", "1"}}}})});
    cloud.collections["users/o1/recurring"] = Json::array({testing::FakeShareBackend::wire(
        "users/o1/recurring/r1", Json{{"title", {{"stringValue", "Rent"}}},
                                      {"rule", {{"stringValue", "FREQ=MONTHLY;BYMONTHDAY=5,20"}}},
                                      {"cycleType", {{"stringValue", "monthly"}}},
                                      {"color", {{"integerValue", "4283215696"}}}})});
    // The fake clock fixes the month that is shown first.
    FakeClock clock(DateTime::local(2025, 3, 15, 12));
    // Empty label and photo, so the title falls back to the page's own heading.
    SharedCalendarPage page(cloud.stack.documents, "o1", "", "", clock);
    page.resize(900, 800);
    page.show();
    EXPECT_FALSE(page.refreshButton()->isEnabled()) << "loading";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.provider().isLoading(); }, 5000));
    EXPECT_EQ(page.titleText(), "공유 캘린더");
    EXPECT_EQ(page.monthText(), "2025. 03.");
    EXPECT_EQ(page.provider().skippedDocuments(), 1);
    const auto& days = page.grid()->days();
    // Dereferences the find_if result, so every date asked for must be in the grid.
    const auto cell = [&](const QDate& date) {
        return *std::find_if(days.begin(), days.end(),
                             [&](const MonthGrid::Day& d) { return d.date == date; });
    };
    EXPECT_EQ(cell(QDate(2025, 3, 30)).memos.size(), 1u);
    // The grid includes spill-over days from the next month, and the multi-day memo reaches into
    // them.
    EXPECT_EQ(cell(QDate(2025, 4, 2)).memos.size(), 1u) << "the neighbouring month's days too";
    // The event comes from the day-20 part of the monthly rule.
    ASSERT_EQ(cell(QDate(2025, 3, 20)).events.size(), 1u);

    page.findChild<QToolButton*>("nextMonth")->click();
    EXPECT_EQ(page.monthText(), "2025. 04.");
    // Calls the day-sheet method directly instead of clicking a cell.
    page._showDayDetails(QDate(2025, 4, 1));
    ASSERT_NE(page.daySheet(), nullptr);
    const QStringList lines = page.daySheetLines();
    // At least the date header, the memo section heading and the memo itself.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("2025.4.1")) << lines[0].toStdString();
    EXPECT_TRUE(lines.contains("메모"));
    EXPECT_TRUE(lines.contains("Trip"));
    // A day with the recurring event but no memo lists the recurring section and the empty-memo
    // line.
    page._showDayDetails(QDate(2025, 4, 20));
    EXPECT_TRUE(page.daySheetLines().contains("반복 일정"));
    EXPECT_TRUE(page.daySheetLines().contains("메모가 없습니다."));

    // Refused reads (no longer following): the error instead of the calendar.
    page.closeDaySheet();
    // Keyed by collection path, so the memos GET returns 403 PERMISSION_DENIED and the error label
    // replaces the calendar.
    cloud.failing["users/o1/memos"] = "Missing or insufficient permissions.";
    page.refreshButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.provider().isLoading(); }, 5000));
    auto* error = page.findChild<QLabel*>("errorText");
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(error->text().contains("PERMISSION_DENIED")) << error->text().toStdString();
}

}  // namespace
}  // namespace lumaplan
