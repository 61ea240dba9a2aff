/*
 * Tests the localization layer: LanguageRule's choice of language from a stored tag and the
 * system's locale list, AppLocalizations' named texts under each installed language, localeLabel,
 * and the language picker, both as a widget and through showLanguagePickerDialog. Tests that
 * install a language run under the Localization fixture, which puts English back afterwards. The
 * picker tests drive the modal dialog from a zero-delay timer queued just before the call that
 * opens it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "ui/l10n/app_localizations.h"
#include "ui/l10n/language_picker_dialog.h"
#include "ui/l10n/language_rule.h"
#include "ui/l10n/translation_installer.h"

namespace lumaplan {
namespace {

// The test binary must have created a QApplication before any test calls this, since the cast
// yields null for any other application object.
QApplication& app() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Leaves English in place after each test, whatever the test installed.
class Localization : public ::testing::Test {
protected:
    // English is the baseline the tests start from;
    // InstallingAnotherLanguageRetranslatesAnOpenDialog expects the English title before it
    // installs anything.
    void TearDown() override { TranslationInstaller::installLanguage(app(), "en"); }
};

TEST(LanguageRule, SupportedTagsSelectThemselvesAndEverythingElseFollowsTheSystem) {
    struct Case {
        const char* tag;
        QStringList system;
        const char* expected;
    };
    // A supported tag spelled exactly in lower case wins, whatever the system says, while "KO" and
    // "ko-KR" do not count as supported. Otherwise the first system locale whose language is
    // supported wins, with '-' or '_' separators alike, so {"de-DE", "ja-JP"} skips de and gives
    // ja. With no match, or an empty list, the result is en.
    const Case cases[] = {
        {"ko", {"en-US"}, "ko"}, {"en", {"ko-KR"}, "en"},        {"ja", {"de-DE"}, "ja"},
        {"", {"ko-KR"}, "ko"},   {"", {"ja-JP", "en-US"}, "ja"}, {"", {"de-DE"}, "en"},
        {"fr", {"ko-KR"}, "ko"}, {"fr", {"fr-FR"}, "en"},        {"", {"de-DE", "ja-JP"}, "ja"},
        {"KO", {"en-GB"}, "en"}, {"ko-KR", {"ja"}, "ja"},        {"", {}, "en"},
        {"", {"ko_KR"}, "ko"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LanguageRule::resolve(c.tag, c.system), c.expected)
            << "tag '" << c.tag << "' system " << c.system.join(',').toStdString();
    }
    EXPECT_EQ(LanguageRule::supportedLanguages(), QStringList({"en", "ja", "ko"}));
}

TEST_F(Localization, NamedTextsFollowTheInstalledLanguage) {
    struct Row {
        QString (*text)();
        const char* en;
        const char* ja;
        const char* ko;
    };
    const Row rows[] = {
        {&AppLocalizations::chooseLanguage, "Choose language", "言語を選択", "언어 선택"},
        {&AppLocalizations::languageSystem, "System", "システム", "시스템"},
        {&AppLocalizations::languageKorean, "Korean", "韓国語", "한국어"},
        {&AppLocalizations::ok, "OK", "OK", "확인"},
        {&AppLocalizations::cancel, "Cancel", "キャンセル", "취소"},
        {&AppLocalizations::fontFamilyKkukkukk, "Kkukkukk", "クックック", "꾸꾸체"},
        {&AppLocalizations::fontFamilyNalgae, "Nalgae", "ナラゲ", "날개"},
        {&AppLocalizations::appTitle, "Lumaplan", "Lumaplan", "Lumaplan"},
    };
    // Each language is installed and confirmed as active before its column of every row is
    // checked.
    for (const char* language : {"en", "ja", "ko"}) {
        ASSERT_TRUE(TranslationInstaller::installLanguage(app(), language)) << language;
        EXPECT_EQ(TranslationInstaller::activeLanguage(), language);
        for (const Row& row : rows) {
            // Only en, ja and ko are looped over, so anything that is not en or ja reads the ko
            // column.
            const char* expected =
                QString(language) == "en" ? row.en : (QString(language) == "ja" ? row.ja : row.ko);
            EXPECT_EQ(row.text(), QString::fromUtf8(expected)) << language;
        }
    }
    // Texts that take an argument: settingsThemeSubtitle puts its argument before a fixed suffix,
    // and an empty font key reads as the System wording.
    TranslationInstaller::installLanguage(app(), "ko");
    EXPECT_EQ(AppLocalizations::settingsThemeSubtitle(QString::fromUtf8("다크")),
              QString::fromUtf8("다크 · 캘린더 테마를 변경합니다."));
    EXPECT_EQ(AppLocalizations::themePresetLabel("mintChoco"), QString::fromUtf8("민트초코"));
    TranslationInstaller::installLanguage(app(), "ja");
    EXPECT_EQ(AppLocalizations::themePresetLabel("lavender"), QString::fromUtf8("ライラック"));
    EXPECT_EQ(AppLocalizations::fontFamilyLabel(""), QString::fromUtf8("システム"));
    TranslationInstaller::installLanguage(app(), "en");
    EXPECT_EQ(AppLocalizations::settingsThemeSubtitle("Dark"), "Dark · Change calendar theme.");
    EXPECT_EQ(AppLocalizations::themePresetLabel("nightSky"), "Night sky");
    EXPECT_EQ(AppLocalizations::fontFamilyLabel("dohyeon"), "Dohyeon");
}

TEST_F(Localization, LocaleLabelNamesTheTagInTheActiveLanguage) {
    TranslationInstaller::installLanguage(app(), "ja");
    // Only exact supported tags get a language name; an unknown tag or an upper-case one reads as
    // System, matching LanguageRule's treatment of "KO".
    const std::pair<const char*, const char*> cases[] = {
        {"", "システム"}, {"ko", "韓国語"},   {"en", "英語"},
        {"ja", "日本語"}, {"fr", "システム"}, {"KO", "システム"},
    };
    for (const auto& [tag, label] : cases)
        EXPECT_EQ(localeLabel(tag), QString::fromUtf8(label)) << tag;
    TranslationInstaller::installLanguage(app(), "en");
    EXPECT_EQ(localeLabel("fr"), "System");
    EXPECT_EQ(localeLabel("ko"), "Korean");
}

TEST_F(Localization, InstallingAnotherLanguageRetranslatesAnOpenDialog) {
    LanguagePickerDialog dialog("ko");
    EXPECT_EQ(dialog.windowTitle(), "Choose language");
    TranslationInstaller::installLanguage(app(), "ko");
    // Lets any queued change events reach the open dialog before its texts are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("언어 선택"));
    EXPECT_EQ(dialog.okButton()->text(), QString::fromUtf8("확인"));
    EXPECT_EQ(dialog.selectedTag(), "ko");
}

// Runs the picker and, once it is open, selects `choose` (when given) and presses OK or Cancel.
std::pair<std::optional<QString>, QStringList> runPicker(const QString& current, const char* choose,
                                                         bool pressOk) {
    QStringList changes;
    // The timer fires only once showLanguagePickerDialog's modal loop is processing events, so by
    // then the dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<LanguagePickerDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // An unknown stored tag such as "fr" opens with the empty System tag selected.
        EXPECT_EQ(dialog->selectedTag(), current == "fr" ? "" : current);
        if (choose)
            dialog->setSelectedTag(choose);
        (pressOk ? dialog->okButton() : dialog->cancelButton())->click();
    });
    auto result = showLanguagePickerDialog(nullptr, current, [&](const QString& tag) { changes << tag; });
    return {result, changes};
}

TEST_F(Localization, PickerReportsOnlyAnOkWithAnotherLanguage) {
    struct Case {
        const char* current;
        const char* choose;
        bool ok;
        std::optional<QString> result;
        QStringList changes;
    };
    // Cancel always gives nullopt and no change, even after another language was picked. OK gives
    // the selected tag even when it is unchanged, but the callback reports only a tag that differs
    // from the current one. For example, "fr" confirmed as System reports "" because "" differs
    // from "fr".
    const Case cases[] = {
        {"ko", nullptr, true, QString("ko"), {}},
        {"ko", "ja", true, QString("ja"), {"ja"}},
        {"", "en", true, QString("en"), {"en"}},
        {"en", "", true, QString(""), {""}},
        {"ko", "ja", false, std::nullopt, {}},
        {"", nullptr, false, std::nullopt, {}},
        // An unknown stored tag shows as System; confirming it stores the empty tag.
        {"fr", nullptr, true, QString(""), {""}},
    };
    for (const Case& c : cases) {
        const auto [result, changes] = runPicker(c.current, c.choose, c.ok);
        EXPECT_EQ(result, c.result) << c.current << " -> " << (c.choose ? c.choose : "(same)");
        EXPECT_EQ(changes, c.changes) << c.current << " -> " << (c.choose ? c.choose : "(same)");
    }
}

TEST_F(Localization, PickerListsTheFourChoicesInOrder) {
    LanguagePickerDialog dialog("");
    QStringList texts;
    // Collects the radio texts in the order findChildren returns them, then compares that order.
    for (QRadioButton* radio : dialog.findChildren<QRadioButton*>())
        texts << radio->text();
    EXPECT_EQ(texts, QStringList({"System", "Korean", "English", "Japanese"}));
    EXPECT_EQ(dialog.selectedTag(), "");
}

}  // namespace
}  // namespace lumaplan
