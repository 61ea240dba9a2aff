/*
 * Builds the sign-in page that either links this PC with a key or starts guest use, and runs both
 * as QCoro coroutines through the PcLinkActions callbacks. The constructor lays out a width-capped
 * column inside a scroll area. resizeEvent keeps that column centred by recomputing side margins,
 * and restyle takes colours from the active theme again on each palette change. _handleLink checks
 * the key and the cloud setup, asks before clearing guest data, then holds the page busy while
 * linkWithSecret runs; _handleGuest asks, then signs in as guest. Both keep a QPointer across
 * awaits and show failures in a floating message.
 */
#include "ui/app/pc_link_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "cloud/cloud_config.h"
#include "core/log.h"
#include "storage/app_folders.h"
#include "ui/l10n/error_texts.h"
#include "ui/theme/theme_fonts.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/app_logo.h"
#include "ui/widgets/busy_circle.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

PcLinkPage::PcLinkPage(PcLinkActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("pcLinkPage"));

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("pcLinkContent"));
    // Caps the column at kColumnWidth. resizeEvent centres it with side margins rather than by
    // alignment, so below that width the column follows the window.
    content->setMaximumWidth(kColumnWidth);
    m_logo = new AppLogo(content);

    auto* title = new QLabel(QStringLiteral("PC 연동"), content);
    title->setObjectName(QStringLiteral("pcLinkTitle"));
    title->setProperty(ThemeStyleSheet::kRoleProperty, "display");
    title->setAlignment(Qt::AlignCenter);
    auto* intro = m_intro = new QLabel(
        QStringLiteral("모바일에서 발급한 연동 키를 입력하면 PC를 연동할 수 있습니다. 게스트 데이터가 "
                       "있다면 연동 시 삭제될 수 있어요."),
        content);
    intro->setObjectName(QStringLiteral("pcLinkIntro"));
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignCenter);

    auto* keyLabel = new QLabel(QStringLiteral("연동 키"), content);
    keyLabel->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    m_key = new QLineEdit(content);
    m_key->setObjectName(QStringLiteral("pcLinkKey"));
    m_key->setPlaceholderText(QStringLiteral("연동 키"));
    m_key->setClearButtonEnabled(true);
    // The field cuts keys off at 256 characters while typing or pasting.
    m_key->setMaxLength(256);

    m_link = new QPushButton(QStringLiteral("연동하기"), content);
    m_link->setObjectName(QStringLiteral("pcLinkButton"));
    m_link->setMinimumWidth(120);
    // The spinner is a child of the link button so it draws over it; setBusy and resizeEvent place
    // it at the button's centre.
    m_spinner = new BusyCircle(m_link);
    m_spinner->hide();
    m_guest = new QPushButton(QStringLiteral("게스트로 사용"), content);
    m_guest->setObjectName(QStringLiteral("pcGuestButton"));
    m_guest->setProperty(ThemeStyleSheet::kRoleProperty, "outlined");

    auto* note = new QLabel(QStringLiteral("게스트 데이터는 연동 시 삭제될 수 있습니다."), content);
    note->setObjectName(QStringLiteral("pcLinkNote"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    note->setProperty(ThemeStyleSheet::kRoleProperty, "caption");

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_link, 1);
    buttons->addWidget(m_guest, 1);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(title);
    column->addWidget(intro);
    column->addSpacing(8);
    column->addWidget(keyLabel);
    column->addWidget(m_key);
    column->addSpacing(4);
    column->addLayout(buttons);
    column->addWidget(note);

    // The column is centred by side margins (set with the width), so that it is laid out at the width it
    // is shown at and its wrapped texts get the height they need. A window too low for it scrolls.
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("pcLinkHost"));
    m_outer = new QVBoxLayout(host);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below centre the column vertically when the window is taller than
    // it; when it is shorter, the scroll area scrolls instead.
    m_outer->addStretch(1);
    m_outer->addWidget(content);
    m_outer->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("pcLinkScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizable, so the host takes the viewport's size, which lets the stretches centre the column
    // and the side margins apply.
    scroll->setWidgetResizable(true);
    // There is no horizontal scrolling: the column narrows with the window instead.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(host);
    // A transparent viewport and host let the page's themed background show through.
    scroll->viewport()->setAutoFillBackground(false);
    host->setAutoFillBackground(false);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(scroll);

    m_message = new FloatingMessage(this);
    // Applies the theme's colours now; changeEvent repeats this on each palette change.
    restyle();

    connect(m_link, &QPushButton::clicked, this, [this] { _handleLink(); });
    // Enter in the key field starts a link only when none is running; _handleLink also checks
    // m_busy itself.
    connect(m_key, &QLineEdit::returnPressed, this, [this] {
        if (!m_busy)
            _handleLink();
    });
    connect(m_guest, &QPushButton::clicked, this, [this] { _handleGuest(); });
}

PcLinkPage::~PcLinkPage() = default;

void PcLinkPage::restyle() {
    const ColorScheme& s = activeTheme().scheme;
    // The intro's colour is set inline from the scheme, so it has to be set again when the theme
    // changes.
    m_intro->setStyleSheet(QStringLiteral("color: %1;").arg(s.onSurfaceVariant.name()));
    ThemeFonts::setTextSize(m_intro, 14);
    // The spinner draws in onPrimary, the colour used for text on the link button.
    m_spinner->setColour(s.onPrimary);
}

void PcLinkPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();  // a new theme
    QWidget::changeEvent(event);
}

void PcLinkPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Worked example: a 900 px wide page gives a column of 520 and a side of (900 - 520) / 2 = 190
    // on each side; at 400 px the column is 400 and the side is 0.
    const int column = std::min(event->size().width(), kColumnWidth);
    const int side = std::max(0, (event->size().width() - column) / 2);
    m_outer->setContentsMargins(side, 0, side, 0);
    // The logo is told the column width so it can size itself to fit.
    m_logo->setAvailableWidth(column);
    // Recentres the spinner on the link button, whose size changes with the layout.
    m_spinner->move((m_link->width() - m_spinner->width()) / 2, (m_link->height() - m_spinner->height()) / 2);
}

void PcLinkPage::setBusy(bool busy) {
    // m_busy is the flag that _handleLink, _handleGuest and the Enter handler check to refuse a
    // second start.
    m_busy = busy;
    m_link->setEnabled(!busy);
    m_guest->setEnabled(!busy);
    // The label is cleared while busy so only the spinner shows; the spinner is moved before it is
    // shown so it appears centred in its first frame.
    m_link->setText(busy ? QString() : QStringLiteral("연동하기"));
    m_spinner->move((m_link->width() - m_spinner->width()) / 2, (m_link->height() - m_spinner->height()) / 2);
    m_spinner->setVisible(busy);
}

ConfirmRequest PcLinkPage::guestDataQuestion() {
    // The fields are in ConfirmRequest order: title, text, no text, yes text, then a flag that is
    // true here and false in guestQuestion.
    return {QStringLiteral("게스트 데이터 초기화"),
            QStringLiteral(
                "게스트로 사용한 데이터가 있습니다.\n연동하면 게스트 데이터가 삭제됩니다. 진행할까요?"),
            QStringLiteral("취소"), QStringLiteral("삭제하고 연동"), true};
}

ConfirmRequest PcLinkPage::guestQuestion() {
    return {QStringLiteral("게스트로 사용"),
            QStringLiteral("게스트 데이터는 연동 시 삭제될 수 있습니다. 계속 진행할까요?"),
            QStringLiteral("취소"), QStringLiteral("계속하기"), false};
}

bool PcLinkPage::confirm(const ConfirmRequest& question) {
    // A confirm action, when one is given, replaces the modal dialog; it receives the four texts
    // but not the question's final flag.
    if (m_actions.confirm)
        return m_actions.confirm(question.title, question.text, question.noText, question.yesText);
    return askToConfirm(this, question);
}

QString PcLinkPage::noCloudMessage() {
    // The path joins the application support folder with CloudConfig's file name, so the message
    // names the file's location on this machine.
    const QString file =
        QString::fromStdString((AppFolders::applicationSupport() / CloudConfig::kFileName).string());
    return QStringLiteral(
               "연동할 클라우드가 설정되어 있지 않아요. %1 에 Firebase 프로젝트 설정을 넣거나 "
               "LUMAPLAN_PROJECT_ID와 LUMAPLAN_API_KEY 환경 변수를 설정한 뒤 다시 시작해 주세요. "
               "그동안은 게스트로 사용할 수 있어요.")
        .arg(file);
}

QCoro::Task<> PcLinkPage::_handleLink() {
    // A second start while a link is running returns at once.
    if (m_busy)
        co_return;
    // Guards every use of the page after an await or a callback that may destroy it, for example
    // showHome replacing the page.
    QPointer<PcLinkPage> self(this);
    // Surrounding spaces are trimmed, so a key made only of spaces counts as empty.
    const QString secret = m_key->text().trimmed();
    if (secret.isEmpty()) {
        m_message->showMessage(QStringLiteral("연동 키를 입력해주세요."));
        co_return;
    }
    // Nothing to link with: say so before anything is asked or deleted.
    if (m_actions.cloudConfigured && !m_actions.cloudConfigured()) {
        m_message->showMessage(noCloudMessage());
        co_return;
    }
    // Errors from the guest-data check or from clearing are shown with the raw exception text,
    // while link errors go through ErrorTexts::describe.
    try {
        if (m_actions.hasGuestData && m_actions.hasGuestData()) {
            // Declining the question ends the link with nothing deleted.
            if (!confirm(guestDataQuestion()))
                co_return;
            if (m_actions.clearGuestData)
                m_actions.clearGuestData();
        }
    } catch (const std::exception& e) {
        m_message->showMessage(QStringLiteral("연동에 실패했습니다: ") + QString::fromUtf8(e.what()));
        co_return;
    }
    if (!self)
        co_return;
    // The page is busy from here until the link ends, with both buttons disabled.
    setBusy(true);
    try {
        // A missing linkWithSecret is reported as an ordinary link failure through the catch
        // below.
        if (!m_actions.linkWithSecret)
            throw std::runtime_error("PC linking is not available in this build.");
        co_await m_actions.linkWithSecret(secret.toStdString());
        // showHome runs only if the page still exists after the await.
        if (self && m_actions.showHome)
            m_actions.showHome();
    } catch (const std::exception& e) {
        logLine(std::string("[PcLinkPage] link failed: ") + e.what());
        if (self)
            m_message->showMessage(QStringLiteral("연동에 실패했습니다: ") + ErrorTexts::describe(e));
    }
    // Busy is cleared after success and failure alike, unless the page is gone.
    if (self)
        setBusy(false);
}

QCoro::Task<> PcLinkPage::_handleGuest() {
    if (m_busy)
        co_return;
    QPointer<PcLinkPage> self(this);
    // Unlike _handleLink, no busy state is set while signInAsGuest runs; when signInAsGuest is
    // unset, a yes goes straight to showHome.
    if (!confirm(guestQuestion()))
        co_return;
    try {
        if (m_actions.signInAsGuest)
            co_await m_actions.signInAsGuest();
        if (self && m_actions.showHome)
            m_actions.showHome();
    } catch (const std::exception& e) {
        logLine(std::string("[PcLinkPage] guest sign-in failed: ") + e.what());
        if (self)
            m_message->showMessage(QStringLiteral("게스트 로그인 실패: ") + ErrorTexts::describe(e));
    }
}

}  // namespace lumaplan
