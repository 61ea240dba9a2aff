// The settings window speaks the installed language on every page, and the pages already open follow a
// change of language (the dialogs, made anew each time they open, are made after it).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "ui/app/login_page.h"
#include "ui/l10n/translation_installer.h"
#include "ui/settings/app_info_page.h"
#include "ui/settings/font_settings_page.h"
#include "ui/settings/mobile_version_dialog.h"
#include "ui/settings/pc_link_dialog.h"
#include "ui/settings/privacy_policy_page.h"
#include "ui/settings/profile_card.h"
#include "ui/settings/release_notes_page.h"
#include "ui/settings/settings_fixture.h"
#include "ui/settings/settings_tile.h"
#include "ui/settings/start_up_program.h"
#include "ui/settings/theme_settings_page.h"
#include "ui/settings/theme_variant_card.h"

namespace lumaplan {
namespace {

// Dereferences the cast without a check, so the running application object must be a QApplication.
QApplication& app() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

class SettingsTextsTest : public testing::SettingsFixture {
protected:
    // Puts English back after each test, whatever language was installed last or wherever an
    // assertion stopped, so later tests start from English.
    ~SettingsTextsTest() override { TranslationInstaller::installLanguage(app(), "en"); }
};

TEST_F(SettingsTextsTest, EveryPageFollowsTheInstalledLanguage) {
    // Builds `home`, which the tile lookup and the first rows of the table read.
    makeHome();
    // Finds a tile by object name, so each name here must match the name the home page gives that
    // tile.
    const auto tile = [this](const char* name) { return home->findChild<SettingsTile*>(name); };
    // All these pages are built once, before any language is installed, so the loop checks that
    // they retranslate in place.
    ThemeSettingsPage theme(ThemeMode::Light, {}, uiPrefs.get(), {}, {});
    FontSettingsPage font(true, uiPrefs.get(), {});
    ReleaseNotesPage notes;
    AppInfoPage info(services.deployment);
    PrivacyPolicyPage privacy(services.deployment, {});
    StartUpProgram startup(StartupControl{});
    LoginPage login(auth.get());
    // One row per checked text: a label for failure messages, a reader that fetches the current
    // text when it is called, and the expected text in each language.
    struct Text {
        const char* what;
        std::function<QString()> read;
        const char* ko;
        const char* ja;
        const char* en;
    };
    // The readers capture by reference and run after each install. The two dialog rows capture
    // nothing and build a temporary dialog inside each read, so those dialogs are made in the
    // language current at that moment.
    const Text texts[] = {
        {"home title", [&] { return home->titleLabel()->text(); }, "설정", "設定", "Settings"},
        {"unlink tile", [&] { return tile("unlinkTile")->title(); }, "연결 해제하기", "連携解除", "Unlink"},
        {"key tile", [&] { return tile("linkKeyTile")->subtitle(); },
         "모바일에서 발급한 연결 키를 입력합니다.", "モバイルで発行した連携キーを入力します。",
         "Enter the link key issued on mobile."},
        {"theme tile", [&] { return tile("themeTile")->subtitle(); }, "시스템 · 캘린더 테마를 변경합니다.",
         "システム · カレンダーテーマを変更します。", "System · Change calendar theme."},
        {"startup tile", [&] { return tile("startupTile")->title(); }, "PC 시작프로그램 설정",
         "スタートアップ設定", "Startup settings"},
        {"locked tile", [&] { return tile("lockedAccountTile")->subtitle(); },
         "PC에서는 계정 관리 기능을 제공하지 않습니다.", "PCではアカウント管理機能を提供していません。",
         "Account management isn't available on PC."},
        {"profile", [&] { return home->profileCard()->name(); }, "로그인 기능을 사용할 수 없습니다.",
         "ログイン機能を利用できません。", "Login isn't available."},
        {"theme card", [&] { return theme.cards()[3]->label(); }, "벚꽃 (다크)", "桜 (ダーク)",
         "Sakura (Dark)"},
        {"font title", [&] { return font.titleLabel()->text(); }, "글씨체", "フォント", "Font"},
        {"size label", [&] { return font.sizeLabel()->text(); }, "보통 · 100%", "標準 · 100%",
         "Normal · 100%"},
        {"notes chip", [&] { return notes.findChild<QLabel*>("releaseNoteChip")->text(); }, "업데이트",
         "アップデート", "Update"},
        {"app info title", [&] { return info.titleLabel()->text(); }, "앱 정보", "アプリ情報", "App info"},
        {"privacy button", [&] { return privacy.openButton()->text(); }, "전체 개인정보 처리방침 보기",
         "全文のプライバシーポリシーを見る", "View full privacy policy"},
        {"startup title", [&] { return startup.titleLabel()->text(); }, "시작 프로그램 등록",
         "スタートアップ登録", "Startup settings"},
        {"startup switch", [&] { return startup.descriptionLabel()->text(); },
         "앱을 부팅 후 자동으로 실행합니다.", "Windows起動後に自動で実行します。",
         "Launch automatically when Windows starts."},
        {"login button", [&] { return login.primaryButton()->text(); }, "구글로 로그인하기",
         "Googleでログイン", "Sign in with Google"},
        {"link dialog", [] { return PcLinkDialog().keyField()->placeholderText(); }, "연결 키 (필수)",
         "連携キー（必須）", "Link key (required)"},
        {"mobile dialog", [] { return MobileVersionDialog("https://site.example").copyButton()->text(); },
         "복사", "コピー", "Copy"},
    };
    for (const char* language : {"ko", "ja", "en"}) {
        // ASSERT so that a failed install stops the test instead of giving a row of mismatches;
        // the language goes into the failure message.
        ASSERT_TRUE(TranslationInstaller::installLanguage(app(), language)) << language;
        // Delivers any pending change-of-language events to the widgets before their texts are
        // read.
        QApplication::processEvents();
        for (const Text& text : texts) {
            // Labels every failure in this iteration with the language and the row.
            SCOPED_TRACE(std::string(language) + " " + text.what);
            // Compares as std::string, because comparing the const char* values would compare
            // pointers. Any language other than ko or ja takes the en column.
            const char* expected = std::string(language) == "ko"   ? text.ko
                                   : std::string(language) == "ja" ? text.ja
                                                                   : text.en;
            // The expected literals are UTF-8, so they are converted with fromUtf8 before
            // comparing.
            EXPECT_EQ(text.read(), QString::fromUtf8(expected));
        }
    }
}

}  // namespace
}  // namespace lumaplan
