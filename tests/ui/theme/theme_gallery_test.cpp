// Renders a gallery of the themed components into PNG files for a look at each preset in both
// brightnesses. Runs only when LUMAPLAN_SCREENSHOT_DIR names the folder for the pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/theme/font_catalog.h"
#include "ui/theme/font_loader.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/theme_style_sheet.h"

namespace lumaplan {
namespace {

// Sets the style-sheet role property and hands back the same pointer with its own type W, so a
// widget can be created, tagged and passed to a layout in one expression.
template <typename W>
W* withRole(W* widget, const char* role) {
    widget->setProperty(ThemeStyleSheet::kRoleProperty, role);
    return widget;
}

// The label starts with no parent and takes one when a layout on a widget adopts it. A null role
// leaves the property unset, so the label keeps the plain label look.
QLabel* label(const QString& text, const char* role = nullptr) {
    auto* l = new QLabel(text);
    if (role)
        withRole(l, role);
    return l;
}

// The frame gets a vertical layout with fixed margins. Widgets go in through layout(); nested
// layouts need column(), because QLayout itself has no addLayout.
QFrame* card(const char* role = "card") {
    auto* frame = withRole(new QFrame, role);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);
    return frame;
}

// The static_cast is only right for frames made by card(), whose layout is always a QVBoxLayout.
QVBoxLayout* column(QFrame* frame) {
    return static_cast<QVBoxLayout*>(frame->layout());
}

// A fixed 78 by 46 colour chip. The #swatch object-name selector limits the background and radius
// to this frame, so the child label does not pick them up. HexArgb keeps any alpha in the colour.
// The label colour comes from ThemeBuilder::contrastColor, so the name stays readable on light and
// dark chips alike.
QFrame* swatch(const QColor& colour, const QString& name) {
    auto* box = new QFrame;
    box->setObjectName("swatch");
    box->setFixedSize(78, 46);
    box->setStyleSheet(QStringLiteral("QFrame#swatch { background: %1; border-radius: 10px; }")
                           .arg(colour.name(QColor::HexArgb)));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* text = new QLabel(name);
    text->setStyleSheet(
        QStringLiteral("color: %1; font-size: 10px;").arg(ThemeBuilder::contrastColor(colour).name()));
    layout->addWidget(text, 0, Qt::AlignBottom);
    return box;
}

// The gallery: what a planner page is made of, with Korean, Japanese and English text.
std::unique_ptr<QWidget> makeGallery(const Theme& theme, QLineEdit** focusTarget) {
    // The caller owns only this window. Every other widget hangs off layouts rooted here, so
    // destroying it frees the whole gallery. Auto-fill paints the palette's window colour behind
    // everything, and grab() then captures it.
    auto window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    window->resize(960, 760);
    auto* root = new QVBoxLayout(window.get());
    root->setContentsMargins(24, 20, 24, 24);
    root->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // The overline names the preset id and its brightness, so each saved picture says which theme
    // it shows.
    titles->addWidget(
        label(QStringLiteral("%1 · %2").arg(theme.presetId, theme.isDark() ? "dark" : "light"), "overline"));
    titles->addWidget(label(QString::fromUtf8("2026년 12월 16일 수요일"), "display"));
    titles->addWidget(label(QString::fromUtf8("오늘 할 일 3개 · 今日のタスク · Today's plan"), "caption"));
    header->addLayout(titles);
    header->addStretch();
    // Three fixed 36 by 36 tool buttons with one-glyph texts, so the icon role is seen at a steady
    // size.
    for (const char* glyph : {"\u2039", "\u203A", "\u2699"}) {
        auto* b = withRole(new QToolButton, "icon");
        b->setText(QString::fromUtf8(glyph));
        b->setFixedSize(36, 36);
        header->addWidget(b);
    }
    root->addLayout(header);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    auto* right = new QVBoxLayout;
    right->setSpacing(16);

    // To-dos card.
    auto* todos = card();
    todos->layout()->addWidget(label(QString::fromUtf8("할 일"), "title"));
    const char* items[] = {"아침 운동 30분", "主要なレポートを提出する", "Call the dentist",
                           "장보기 — 우유, 계란"};
    // Rows 0 and 2 are ticked and rows 1 and 3 are not, so both check-box states appear side by
    // side.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(items[i]));
        box->setChecked(i == 0 || i == 2);
        todos->layout()->addWidget(box);
    }
    auto* progress = new QProgressBar;
    // A range of 0 to 4 at value 2 draws the bar half full, matching the two ticked items and the
    // 50% caption.
    progress->setRange(0, 4);
    progress->setValue(2);
    todos->layout()->addWidget(progress);
    todos->layout()->addWidget(
        label(QString::fromUtf8("주간 퀘스트 50% 달성 · Weekly quest 50%"), "caption"));
    left->addWidget(todos);

    // Buttons and fields card.
    auto* controls = card();
    controls->layout()->addWidget(label(QString::fromUtf8("메모 추가 · Add a memo"), "subtitle"));
    // This field is passed out through focusTarget. The test focuses it after show(), so each
    // picture includes the focused-field look.
    auto* field = new QLineEdit;
    field->setPlaceholderText(QString::fromUtf8("제목을 입력하세요"));
    field->setText(QString::fromUtf8("가족 저녁 식사"));
    controls->layout()->addWidget(field);
    *focusTarget = field;
    auto* plain = new QLineEdit;
    plain->setPlaceholderText(QString::fromUtf8("장소 (선택) · Place (optional)"));
    controls->layout()->addWidget(plain);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(new QPushButton(QString::fromUtf8("저장")));
    buttons->addWidget(withRole(new QPushButton(QString::fromUtf8("반복 설정")), "tonal"));
    buttons->addWidget(withRole(new QPushButton(QString::fromUtf8("색상")), "outlined"));
    buttons->addWidget(withRole(new QPushButton(QString::fromUtf8("삭제")), "text"));
    // A disabled button sits beside the enabled variants so the disabled look appears in every
    // picture.
    auto* disabled = new QPushButton("Disabled");
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    buttons->addStretch();
    column(controls)->addLayout(buttons);
    left->addWidget(controls);
    left->addStretch();

    // A dialog-like panel: the language picker's look.
    auto* dialog = card("dialog");
    // The dialog role gets wider margins than the 18/16 that card() sets.
    dialog->layout()->setContentsMargins(24, 20, 24, 16);
    dialog->layout()->addWidget(label(QString::fromUtf8("언어 선택"), "title"));
    const char* choices[] = {"시스템", "한국어", "English", "日本語"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(choices[i]));
        radio->setChecked(i == 1);
        dialog->layout()->addWidget(radio);
    }
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(withRole(new QPushButton(QString::fromUtf8("취소")), "text"));
    actions->addWidget(withRole(new QPushButton(QString::fromUtf8("확인")), "text"));
    column(dialog)->addLayout(actions);
    right->addWidget(dialog);

    // Scheme swatches.
    auto* colours = card();
    colours->layout()->addWidget(label(QString::fromUtf8("테마 색 · テーマカラー"), "subtitle"));
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    const ColorScheme& s = theme.scheme;
    // Nine colours from the scheme and the extra colours, placed three per row. Index i goes to
    // row i / 3 and column i % 3, so chip 4, "s-cont", lands in row 1, column 1, the middle of the
    // grid.
    const std::pair<QColor, const char*> chips[] = {
        {s.primary, "primary"},
        {s.secondary, "secondary"},
        {s.tertiary, "tertiary"},
        {s.primaryContainer, "p-cont"},
        {s.secondaryContainer, "s-cont"},
        {s.tertiaryContainer, "t-cont"},
        {theme.extraColors.selectedDayFill, "selected"},
        {theme.extraColors.todayFill, "today"},
        {s.outlineVariant, "outline-v"},
    };
    // The bound of 9 matches the nine entries in chips.
    for (int i = 0; i < 9; ++i)
        grid->addWidget(swatch(chips[i].first, chips[i].second), i / 3, i % 3);
    column(colours)->addLayout(grid);
    right->addWidget(colours);
    right->addStretch();

    // The shipped catalogue fonts.
    auto* fonts = card();
    // A key whose family comes back empty is skipped, so this card can hold fewer than three
    // samples, or none.
    for (const char* key : {"jua", "dohyeon", "suit"}) {
        const QString family = FontCatalog::familyFor(key);
        if (family.isEmpty())
            continue;
        auto* sample = new QLabel(QString::fromUtf8("%1 · 오늘도 좋은 하루 · Lumaplan").arg(key));
        QFont font(family);
        font.setPixelSize(17);
        sample->setFont(font);
        fonts->layout()->addWidget(sample);
    }
    left->insertWidget(2, fonts);

    // Stretch factors 3 and 2 split the spare width between the left and right columns in that
    // ratio.
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    root->addLayout(columns);

    auto* fab = withRole(new QPushButton(QString::fromUtf8("＋  새 일정")), "fab");
    auto* footer = new QHBoxLayout;
    footer->addWidget(
        label(QString::fromUtf8("Lumaplan — 하루를 가볍게, 一日を軽やかに, plan lightly."), "caption"));
    footer->addStretch();
    footer->addWidget(fab);
    root->addLayout(footer);
    return window;
}

// Each preset is built light and then dark, applied to the application, rendered and saved as
// <folder>/<preset id>-<light|dark>.png. A failed save is reported through EXPECT, so the loop
// still renders the remaining pictures.
TEST(ThemeGallery, RendersEveryPresetInBothBrightnesses) {
    const QByteArray folder = qgetenv("LUMAPLAN_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "LUMAPLAN_SCREENSHOT_DIR is not set";
    // The result of mkpath is not checked; if the folder cannot be made, the failure shows up as
    // failed saves.
    QDir().mkpath(QString::fromLocal8Bit(folder));
    // ThemeApplier::apply takes a QApplication, so the runner must have created one; the assertion
    // ends the test if it has not.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    // Fonts are loaded once, before any gallery is built, so every font card is filled after the
    // loading has run.
    FontLoader::loadBundledFonts();
    for (const ThemePreset& preset : ThemePresets::all()) {
        for (bool dark : {false, true}) {
            const Theme theme =
                dark ? buildDarkTheme(std::nullopt, &preset) : buildLightTheme(std::nullopt, &preset);
            // The theme is applied before the gallery exists, so the new widgets are created under
            // the theme being pictured.
            ThemeApplier::apply(*app, theme);
            QLineEdit* focusTarget = nullptr;
            auto gallery = makeGallery(theme, &focusTarget);
            gallery->show();
            gallery->activateWindow();
            focusTarget->setFocus();
            // Showing, activating and focusing come first. processEvents then lets the layout,
            // polishing and focus change take effect before grab() paints the window.
            QApplication::processEvents();
            const QString file = QStringLiteral("%1/%2-%3.png")
                                     .arg(QString::fromLocal8Bit(folder), preset.id, dark ? "dark" : "light");
            EXPECT_TRUE(gallery->grab().save(file)) << file.toStdString();
        }
    }
}

}  // namespace
}  // namespace lumaplan
