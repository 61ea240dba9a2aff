/*
 * Builds the release-notes settings page from a fixed in-code list of versions. notes() holds the
 * data; the constructor turns each note into a themed card with a version label, one chip row per
 * section and one selectable label per bullet. Each chip keeps its raw kind in a "kind" property
 * and is recorded in m_chips, so retranslate() can reset chip texts through chipLabel() and
 * restyle() can recolour them without rebuilding the cards. Only the chips and the title follow
 * the language; versions and bullets stay as written.
 */
#include "ui/settings/release_notes_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

// The list is a function-local static: it is built on the first call and returned by reference
// after that. The constructor shows its entries top to bottom in this order.
const std::vector<_ReleaseNote>& ReleaseNotesPage::notes() {
    static const std::vector<_ReleaseNote> all = {
        {"beta 1.0",
         {{"update",
           {"PC 버전 릴리즈", "오버레이 기능 추가 및 UI 안정화",
            "캘린더: 주·월·연간 반복일정 / 사용자 지정 휴일 관리", "To-do: 요일별 투두 및 반복 일정 관리",
            "메모패드: 장기 유지 or 빠른 메모 가능"}}}},
        {"beta 1.1",
         {{"update",
           {"PC 설치마법사 지원", "시작 프로그램 등록 기능 추가", "투두, 메모패드 축소/확대 기능 추가",
            "설정 페이지 구현"}},
          {"bug fix", {"투두 체크 여부가 매일 초기화되는 현상 수정", "반복 일정 등록 관련 버그 수정"}}}},
        {"beta 1.2",
         {{"update",
           {"캘린더 메모창 시스템 개편", "캘린더 메모 메커니즘 변경 및 카테고리 라벨링 추가",
            "메모패드 UI 개선"}}}},
        {"beta 1.3",
         {{"update",
           {"모바일 반응형 UI 설계", "클라우드 서비스 연동 준비 | 필드 추가 및 데이터 타입 재설계"}}}},
        {"beta 1.3",
         {{"update",
           {"모바일 | 클라우드 인증 기반 구글 계정 로그인 구현",
            "PC 프로그램 | 소셜 기반 로그인이 아닌 key 기반 연동 시스템으로 재설계",
            "db 연동 | 로컬 저장소 스코프", "서버 보안 설계 | 서버 전용 키 API 구현 및 배포"}}}},
        {"beta 1.4",
         {{"update",
           {"모바일 | PC 키 기반 연결 기능 구현", "PC 버전 아이콘 변경", "초기 화면에 로고 삽입",
            "설정 창 개선"}}}},
    };
    return all;
}

QString ReleaseNotesPage::chipLabel(const QString& kind) {
    // Trimming and lower-casing let " Update " or "BUG FIX" reach the same chip text as "update"
    // and "bug fix".
    const QString key = kind.trimmed().toLower();
    if (key == QLatin1String("update"))
        return tr("Update");
    if (key == QLatin1String("bug fix"))
        return tr("Bug fix");
    // An unknown kind is returned exactly as passed, untrimmed; for example "Hotfix " comes back
    // with its trailing space.
    return kind;
}

ReleaseNotesPage::ReleaseNotesPage(QWidget* parent) : SettingsPage(parent) {
    setObjectName(QStringLiteral("releaseNotesPage"));
    column()->setSpacing(12);
    // One card per note, added to the page column in list order, with a stretch after the last
    // one.
    for (const _ReleaseNote& note : notes()) {
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("releaseNoteCard"));
        // The "card" role lets the shared theme style sheet draw the frame; restyle() only adds a
        // background for dark themes.
        card->setProperty(ThemeStyleSheet::kRoleProperty, "card");
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(18, 16, 18, 16);
        layout->setSpacing(8);
        auto* version = new QLabel(note.version, card);
        version->setObjectName(QStringLiteral("releaseNoteVersion"));
        version->setStyleSheet(QStringLiteral("QLabel { font-size: 18px; font-weight: 700; }"));
        layout->addWidget(version);
        for (const _ReleaseNoteSection& section : note.sections) {
            auto* chip = new QLabel(card);
            chip->setObjectName(QStringLiteral("releaseNoteChip"));
            // The chip is created without text; its label comes from chipLabel() in retranslate(),
            // which reads this property back.
            chip->setProperty("kind", section.kind);
            m_chips.push_back(chip);
            auto* chipRow = new QHBoxLayout;
            chipRow->addWidget(chip);
            chipRow->addStretch(1);
            // The extra 2 px on top of the layout's 8 px spacing separates each section's chip
            // from the bullets above it.
            layout->addSpacing(2);
            layout->addLayout(chipRow);
            for (const QString& bullet : section.bullets) {
                auto* line = new QLabel(QStringLiteral("•  ") + bullet, card);
                line->setWordWrap(true);
                // Mouse selection lets the bullet text be copied; the text is not editable and has
                // no links.
                line->setTextInteractionFlags(Qt::TextSelectableByMouse);
                layout->addWidget(line);
            }
        }
        column()->addWidget(card);
    }
    column()->addStretch(1);
    finishSetUp();
}

void ReleaseNotesPage::retranslate() {
    titleLabel()->setText(tr("Release notes"));
    for (QLabel* chip : m_chips)
        chip->setText(chipLabel(chip->property("kind").toString()));
}

void ReleaseNotesPage::restyle() {
    const Theme& theme = activeTheme();
    const ColorScheme& s = theme.scheme;
    // In the dark theme the cards stand out in the surface-variant colour.
    const QString cardRule = theme.isDark()
                                 ? QStringLiteral("QFrame#releaseNoteCard { background: %1; border: none; }")
                                       .arg(s.surfaceVariant.name())
                                 : QString();
    // In a light theme the empty string clears the card rule that an earlier dark-theme restyle()
    // set on the page.
    setStyleSheet(cardRule);
    // Every chip gets the same secondary-container colours whatever its kind, and they are
    // recomputed on each restyle from the active scheme.
    for (QLabel* chip : m_chips)
        chip->setStyleSheet(
            QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 3px 10px; "
                           "font-size: 12px; font-weight: 600; }")
                .arg(s.secondaryContainer.name(), s.onSecondaryContainer.name()));
}

}  // namespace lumaplan
