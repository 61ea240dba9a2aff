/*
 * Tests the link page's key and guest flows against actions that record their calls into fixture
 * fields, and also checks the page's layout and the logo's sizing. Each test sets fields such as
 * guestData, answer, linkError or cloudConfigured before awaiting _handleLink or _handleGuest. It
 * then reads what the actions recorded and what the page shows. The logo tests check how
 * AppLogo::sizeFor clamps and that a logo is drawn when the picture file is absent.
 */
#include "ui/app/pc_link_page.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

#include "cloud/cloud_error.h"
#include "ui/l10n/translation_installer.h"
#include "ui/widgets/app_logo.h"
#include "ui/widgets/floating_message.h"

namespace lumaplan {
namespace {

// A page whose actions record what they were asked to do; the link answers what `linkResult` says.
class PcLinkPageTest : public ::testing::Test {
protected:
    // Every action captures this fixture, so a test changes an action's behaviour by setting a
    // field before calling a handler; the page is shown so that visibility checks hold.
    void SetUp() override {
        PcLinkActions actions;
        actions.hasGuestData = [this] { return guestData; };
        actions.clearGuestData = [this] {
            cleared = true;
            guestData = false;
        };
        // Records the secret before failing, so a test can tell a link that was tried and failed
        // from one never tried; linkFailure is checked before linkError.
        actions.linkWithSecret = [this](std::string secret) -> QCoro::Task<> {
            secrets.push_back(secret);
            if (linkFailure)
                std::rethrow_exception(linkFailure);
            if (!linkError.empty())
                throw std::runtime_error(linkError);
            co_return;
        };
        actions.signInAsGuest = [this]() -> QCoro::Task<> {
            ++guestSignIns;
            co_return;
        };
        actions.showHome = [this] { ++homeShown; };
        actions.cloudConfigured = [this] { return cloudConfigured; };
        // Records only the title of each question and answers with whatever answer holds at that
        // moment.
        actions.confirm = [this](const QString& title, const QString&, const QString&, const QString&) {
            questions.push_back(title);
            return answer;
        };
        page = std::make_unique<PcLinkPage>(std::move(actions));
        page->resize(800, 700);
        page->show();
    }

    bool guestData = false;
    bool cloudConfigured = true;
    bool cleared = false;
    bool answer = true;
    std::string linkError;
    std::exception_ptr linkFailure;
    std::vector<std::string> secrets;
    std::vector<QString> questions;
    int guestSignIns = 0;
    int homeShown = 0;
    std::unique_ptr<PcLinkPage> page;
};

TEST_F(PcLinkPageTest, EmptyKeyAsksForOneAndLinksNothing) {
    // Whitespace alone counts as an empty key, so no secret is passed on.
    page->keyField()->setText("   ");
    QCoro::waitFor(page->_handleLink());
    EXPECT_TRUE(secrets.empty());
    EXPECT_TRUE(page->message()->isVisible());
    EXPECT_EQ(page->message()->text(), QString::fromUtf8("연동 키를 입력해주세요."));
}

TEST_F(PcLinkPageTest, GuestDataIsClearedOnlyAfterTheUserAgrees) {
    guestData = true;
    answer = false;
    // The surrounding spaces are trimmed: the secret recorded later is KEY-1.
    page->keyField()->setText(" KEY-1 ");
    QCoro::waitFor(page->_handleLink());
    EXPECT_FALSE(cleared);
    EXPECT_TRUE(secrets.empty());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], QString::fromUtf8("게스트 데이터 초기화"));

    // Declining left nothing changed, so the same key can be tried again; agreeing clears the
    // guest data, links and shows home once.
    answer = true;
    QCoro::waitFor(page->_handleLink());
    EXPECT_TRUE(cleared);
    EXPECT_EQ(secrets, std::vector<std::string>{"KEY-1"});
    EXPECT_EQ(homeShown, 1);
    EXPECT_FALSE(page->isBusy());
}

TEST_F(PcLinkPageTest, AFailedLinkSaysWhyAndLeavesThePageUsable) {
    linkError = "invalid-argument: key expired";
    page->keyField()->setText("KEY-2");
    QCoro::waitFor(page->_handleLink());
    EXPECT_EQ(homeShown, 0);
    // The error's own text follows the fixed failure prefix, and both buttons are enabled again
    // afterwards.
    EXPECT_EQ(page->message()->text(),
              QString::fromUtf8("연동에 실패했습니다: invalid-argument: key expired"));
    EXPECT_FALSE(page->isBusy());
    EXPECT_TRUE(page->linkButton()->isEnabled());
    EXPECT_TRUE(page->guestButton()->isEnabled());
}

// Offline, the page says in the user's language that there is no connection, never the network
// library's text (which named an empty host: "UNAVAILABLE: 호스트 을(를) 찾을 수 없음 (HTTP 0)").
TEST_F(PcLinkPageTest, AnOfflineLinkSaysThereIsNoConnectionInTheUsersLanguage) {
    HttpResponse offline;
    offline.failure = HttpResponse::Failure::Network;
    offline.failureText = QString::fromUtf8("호스트 을(를) 찾을 수 없음");
    // A network failure with no HTTP status, made into a CloudError and rethrown by linkWithSecret
    // on every attempt.
    linkFailure = std::make_exception_ptr(CloudError::fromResponse(offline));
    const struct {
        const char* language;
        const char* text;
    } cases[] = {
        {"ko", "인터넷에 연결되어 있지 않습니다. 네트워크를 확인한 뒤 다시 시도해 주세요."},
        {"ja", "インターネットに接続されていません。ネットワークを確認してから、もう一度お試しください。"},
        {"en", "No internet connection. Check your network and try again."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Only the part after the failure prefix follows the installed language; the prefix is the
        // same literal in every case.
        ASSERT_TRUE(TranslationInstaller::installLanguage(*qApp, c.language));
        page->keyField()->setText("KEY-4");
        QCoro::waitFor(page->_handleLink());
        EXPECT_EQ(page->message()->text(),
                  QString::fromUtf8("연동에 실패했습니다: ") + QString::fromUtf8(c.text));
        EXPECT_TRUE(page->linkButton()->isEnabled());
    }
}

// With no cloud configured a link cannot work: the page says how to configure one (not a network
// error), asks nothing, deletes no guest data and leaves the guest button usable.
TEST_F(PcLinkPageTest, WithoutACloudTheLinkSaysHowToConfigureOne) {
    cloudConfigured = false;
    guestData = true;
    page->keyField()->setText("KEY-3");
    // The cloud check stops the flow before confirm, clearGuestData or linkWithSecret is reached,
    // so all three record nothing.
    QCoro::waitFor(page->_handleLink());
    EXPECT_TRUE(secrets.empty());
    EXPECT_TRUE(questions.empty());
    EXPECT_FALSE(cleared);
    EXPECT_EQ(page->message()->text(), PcLinkPage::noCloudMessage());
    EXPECT_TRUE(page->message()->text().contains("cloud.json"));
    EXPECT_TRUE(page->message()->text().contains("LUMAPLAN_PROJECT_ID"));
    EXPECT_FALSE(page->message()->text().contains("HTTP"));
    EXPECT_TRUE(page->guestButton()->isEnabled());
}

TEST_F(PcLinkPageTest, GuestAsksFirstThenSignsInAndShowsTheHomePage) {
    answer = false;
    // A declined question stops before signInAsGuest is called.
    QCoro::waitFor(page->_handleGuest());
    EXPECT_EQ(guestSignIns, 0);
    answer = true;
    QCoro::waitFor(page->_handleGuest());
    EXPECT_EQ(guestSignIns, 1);
    EXPECT_EQ(homeShown, 1);
    EXPECT_EQ(questions.back(), QString::fromUtf8("게스트로 사용"));
}

// Whatever the window's size, the logo, texts, field and buttons stand apart: none overlaps another.
TEST_F(PcLinkPageTest, ControlsNeverOverlap) {
    for (const QSize size :
         {QSize(1440, 900), QSize(800, 700), QSize(300, 900), QSize(1440, 560), QSize(360, 420)}) {
        page->resize(size);
        // Several passes of the event loop let resize and layout events settle before any
        // positions are read.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        std::vector<QWidget*> parts = {page->findChild<AppLogo*>()};
        for (const char* name :
             {"pcLinkTitle", "pcLinkIntro", "pcLinkKey", "pcLinkButton", "pcGuestButton", "pcLinkNote"})
            parts.push_back(page->findChild<QWidget*>(name));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            ASSERT_NE(parts[i], nullptr) << i;
            // Each rectangle is mapped into the page's coordinates, so widgets in different nested
            // layouts are compared in one frame.
            const QRect a(parts[i]->mapTo(page.get(), QPoint(0, 0)), parts[i]->size());
            // Starting j after i checks each unordered pair once.
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                const QRect b(parts[j]->mapTo(page.get(), QPoint(0, 0)), parts[j]->size());
                EXPECT_FALSE(a.intersects(b))
                    << parts[i]->objectName().toStdString() << " and " << parts[j]->objectName().toStdString()
                    << " at " << size.width() << "x" << size.height();
            }
        }
    }
}

TEST(AppLogo, SizeFollowsTheWidthWithinItsBounds) {
    const AppLogo::Options linkPage;                         // 0.48, 150 … 200, scale 1
    EXPECT_DOUBLE_EQ(AppLogo::sizeFor(300, linkPage), 150);  // 144 raised to the smallest size
    EXPECT_DOUBLE_EQ(AppLogo::sizeFor(400, linkPage), 192);
    // 1920 × 0.48 = 921.6, clamped down to the largest size, 200.
    EXPECT_DOUBLE_EQ(AppLogo::sizeFor(1920, linkPage), 200);
    AppLogo::Options login;
    login.largest = 210;
    login.scale = 1.05;
    // 400 × 0.48 × 1.05 = 201.6 lies inside 150 … 210, so it stands; 1000 gives 504, which is
    // clamped to 210.
    EXPECT_DOUBLE_EQ(AppLogo::sizeFor(400, login), 400 * 0.48 * 1.05);
    EXPECT_DOUBLE_EQ(AppLogo::sizeFor(1000, login), 210);
}

TEST(AppLogo, MissingPictureFallsBackToTheDrawnLogo) {
    AppLogo::Options options;
    options.asset = "assets/no_such_logo.png";
    AppLogo logo(options);
    EXPECT_FALSE(logo.hasPicture());
    logo.setAvailableWidth(300);
    // Sizing still applies without the picture: a width of 300 gives 150.
    EXPECT_EQ(logo.width(), 150);
    const QImage picture = logo.grab().toImage();
    // The drawn logo still paints a non-null image.
    EXPECT_FALSE(picture.isNull());
}

}  // namespace
}  // namespace lumaplan
