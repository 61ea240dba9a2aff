/*
 * Builds the calendar-sharing settings page: the user's share code with copy and reissue, up to
 * kSlots tiles for followed calendars, and lists of incoming and outgoing requests, plus the
 * avatar painter and slot tile widget they use. The page keeps its data in m_myCode, m_following,
 * m_incoming and m_outgoing. render redraws every widget from that data and from the m_loading,
 * m_refreshing, m_reloading and m_busy flags. _reload fetches everything from CalendarShareService
 * and stores the result in the service's overview cache, which the constructor shows first when
 * one exists. Actions that change server data go through runAction, which shows the busy overlay,
 * awaits the service call and a reload, and then shows any message.
 */
#include "ui/share/calendar_share_page.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "cloud/calendar_share_service.h"
#include "ui/l10n/error_texts.h"
#include "ui/share/shared_calendar_page.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/busy_circle.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// Starting text for both m_status and m_busyText, reused by _reload when connecting and by the add
// action's overlay.
const QString kConnecting = QStringLiteral("서버와 연결 중…");

// Renders a time in local time as year-month-day hour:minute, with the year padded to 4 digits and
// the rest to 2. An absent time gives an empty string, which leaves the row's caption blank.
QString requestTime(const std::optional<DateTime>& at) {
    if (!at)
        return {};
    const DateTime local = at->toLocal();
    return QStringLiteral("%1-%2-%3 %4:%5")
        .arg(local.year(), 4, 10, QLatin1Char('0'))
        .arg(local.month(), 2, 10, QLatin1Char('0'))
        .arg(local.day(), 2, 10, QLatin1Char('0'))
        .arg(local.hour(), 2, 10, QLatin1Char('0'))
        .arg(local.minute(), 2, 10, QLatin1Char('0'));
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setProperty(ThemeStyleSheet::kRoleProperty, "card");
    return frame;
}

// A null role leaves the widget unstyled by the theme's role rules; otherwise the style sheet
// picks the look from the role property.
QLabel* label(const QString& text, const char* role, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    if (role)
        l->setProperty(ThemeStyleSheet::kRoleProperty, role);
    return l;
}

QPushButton* button(const QString& text, const char* role, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    if (role)
        b->setProperty(ThemeStyleSheet::kRoleProperty, role);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Its only caller passes an empty number, so every request row shows the person icon whether or
// not a photo is set.
QLabel* avatarLabel(const QString& number, bool hasPhoto, QWidget* parent) {
    auto* avatar = new QLabel(parent);
    avatar->setFixedSize(40, 40);
    // A photo address is noted, but pictures are not fetched: the disc shows the person icon.
    avatar->setPixmap(shareAvatar(hasPhoto ? QString() : number, 40));
    return avatar;
}

}  // namespace

// Paints at the application's pixel ratio, or 1 without an application object. For size 40 at
// ratio 2 the pixmap has 80×80 device pixels but still measures 40 logical pixels. An empty number
// draws the person icon inset 22% per side (8.8 pixels at size 40). Otherwise the number is drawn
// bold at two fifths of the size, which is 16 pixels at size 40.
QPixmap shareAvatar(const QString& number, int size) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& scheme = activeTheme().scheme;
    p.setPen(Qt::NoPen);
    p.setBrush(scheme.primaryContainer);
    p.drawEllipse(QRectF(0, 0, size, size));
    if (number.isEmpty()) {
        const qreal inset = size * 0.22;
        PaintedIcon::paint(p, IconKind::Account, QRectF(inset, inset, size - 2 * inset, size - 2 * inset),
                           scheme.onPrimaryContainer);
    } else {
        QFont font = p.font();
        font.setPixelSize(size * 2 / 5);
        font.setBold(true);
        p.setFont(font);
        p.setPen(scheme.onPrimaryContainer);
        p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, number);
    }
    return pixmap;
}

// ----- slot tile -----

ShareSlotTile::ShareSlotTile(int number, QWidget* parent) : QFrame(parent), m_number(number) {
    // Each tile is named after its 1-based number and starts empty. Whole-tile clicks are handled
    // in mouseReleaseEvent; the open and delete buttons act only on a filled slot.
    setObjectName(QStringLiteral("shareSlot%1").arg(number));
    setProperty(ThemeStyleSheet::kRoleProperty, "card");
    setCursor(Qt::PointingHandCursor);
    m_avatar = new QLabel(this);
    m_avatar->setFixedSize(40, 40);
    m_title = label({}, nullptr, this);
    m_subtitle = label({}, "caption", this);
    m_subtitle->setTextInteractionFlags(Qt::NoTextInteraction);
    m_chevron = new QLabel(this);
    m_open = new QToolButton(this);
    m_open->setObjectName(QStringLiteral("openButton"));
    m_open->setToolTip(QStringLiteral("보기"));
    m_open->setAccessibleName(QStringLiteral("보기"));
    m_delete = new QToolButton(this);
    m_delete->setObjectName(QStringLiteral("deleteButton"));
    m_delete->setToolTip(QStringLiteral("삭제"));
    m_delete->setAccessibleName(QStringLiteral("삭제"));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(12);
    row->addWidget(m_avatar);
    row->addLayout(texts, 1);
    row->addWidget(m_open);
    row->addWidget(m_delete);
    row->addWidget(m_chevron);
    // Both buttons ignore clicks when the slot is empty or busy, on top of setBusy disabling them.
    connect(m_open, &QToolButton::clicked, this, [this] {
        if (m_entry && !m_busy)
            emit openRequested(*m_entry);
    });
    connect(m_delete, &QToolButton::clicked, this, [this] {
        if (m_entry && !m_busy)
            emit removeRequested(*m_entry);
    });
    // Runs the empty-slot path once so the texts, avatar, icons and button visibility are set
    // before the page's first render.
    setEntry(std::nullopt);
}

// The entry is stored by value because the signals later emit *m_entry. An empty slot shows its
// number, a hint and the chevron. A filled slot shows the owner label and uid, with open and
// delete in place of the chevron.
void ShareSlotTile::setEntry(const std::optional<CalendarFollowingEntry>& entry) {
    m_entry = entry;
    const QString number = QString::number(m_number);
    if (!entry) {
        m_avatar->setPixmap(shareAvatar(number, 40));
        m_title->setText(QStringLiteral("비어 있음"));
        m_subtitle->setText(QStringLiteral("공유 코드를 입력해 연결하세요."));
    } else {
        // A blank or whitespace-only photo URL counts as no photo, so the slot number is drawn;
        // with a photo the person icon is drawn.
        const bool hasPhoto = !QString::fromStdString(entry->ownerPhotoURL).trimmed().isEmpty();
        m_avatar->setPixmap(shareAvatar(hasPhoto ? QString() : number, 40));
        m_title->setText(QString::fromStdString(entry->ownerLabel));
        m_subtitle->setText(QString::fromStdString(entry->ownerUid));
    }
    m_open->setVisible(entry.has_value());
    m_delete->setVisible(entry.has_value());
    m_chevron->setVisible(!entry);
    // Reapplies the stored busy flag to the buttons, then rebuilds the icons and avatar for the
    // new entry.
    setBusy(m_busy);
    restyle();
}

void ShareSlotTile::setBusy(bool busy) {
    m_busy = busy;
    m_open->setEnabled(!busy);
    m_delete->setEnabled(!busy);
}

QString ShareSlotTile::title() const {
    return m_title->text();
}

QString ShareSlotTile::subtitle() const {
    return m_subtitle->text();
}

// The base handler runs first. Only a left-button release inside the tile while not busy counts: a
// filled slot requests opening, an empty one requests adding.
void ShareSlotTile::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) || m_busy)
        return;
    if (m_entry)
        emit openRequested(*m_entry);
    else
        emit addRequested();
}

// On a palette change the icons and avatar are rebuilt from the active scheme before the base
// class sees the event.
void ShareSlotTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange)
        restyle();
    QFrame::changeEvent(event);
}

// Uses the same avatar rule as setEntry: the slot number unless the entry has a non-blank photo
// URL, then the person icon.
void ShareSlotTile::restyle() {
    const ColorScheme& scheme = activeTheme().scheme;
    m_chevron->setPixmap(
        PaintedIcon::icon(IconKind::ChevronRight, scheme.onSurfaceVariant, 20).pixmap(20, 20));
    m_open->setIcon(PaintedIcon::icon(IconKind::OpenInNew, scheme.onSurfaceVariant, 20));
    m_delete->setIcon(PaintedIcon::icon(IconKind::Delete, scheme.error, 20));
    if (!m_entry || QString::fromStdString(m_entry->ownerPhotoURL).trimmed().isEmpty())
        m_avatar->setPixmap(shareAvatar(QString::number(m_number), 40));
    else
        m_avatar->setPixmap(shareAvatar(QString(), 40));
}

// ----- page -----

CalendarSharePage::CalendarSharePage(CalendarShareService& service, DocumentClient& documents,
                                     QWidget* parent)
    : SettingsPage(parent),
      m_service(service),
      m_documents(documents),
      m_askCode(askForCode),
      m_status(kConnecting) {
    setObjectName(QStringLiteral("calendarSharePage"));
    m_busyText = kConnecting;

    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setToolTip(QStringLiteral("새로고침"));
    m_refresh->setAccessibleName(QStringLiteral("새로고침"));
    setTitleAction(m_refresh);
    // A manual refresh also refetches the code. With data on screen, _reload keeps the content
    // visible and shows the progress bar rather than the loading pane.
    connect(m_refresh, &QToolButton::clicked, this, [this] { _reload(true, false); });

    // The thin bar under the title while refreshing.
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("refreshProgress"));
    // A 0..0 range turns the bar into an indeterminate busy indicator.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    m_progress->hide();
    // Placed at index 1 of the page layout, right under the title, only when that layout is a
    // QVBoxLayout.
    if (auto* page = qobject_cast<QVBoxLayout*>(layout()))
        page->insertWidget(1, m_progress);

    // The loading pane.
    m_loadingPane = new QWidget(this);
    m_loadingPane->setObjectName(QStringLiteral("loadingPane"));
    auto* loading = new QVBoxLayout(m_loadingPane);
    loading->setContentsMargins(0, 80, 0, 0);
    auto* circle = new BusyCircle(m_loadingPane, 32);
    circle->setObjectName(QStringLiteral("loadingCircle"));
    loading->addWidget(circle, 0, Qt::AlignHCenter);
    m_loadingStatus = label({}, "subtitle", m_loadingPane);
    m_loadingStatus->setAlignment(Qt::AlignCenter);
    loading->addWidget(m_loadingStatus);
    auto* wait = label(QStringLiteral("잠시만 기다려주세요."), "caption", m_loadingPane);
    wait->setAlignment(Qt::AlignCenter);
    loading->addWidget(wait);
    // The loading pane and m_content share the column; render shows exactly one of them according
    // to m_loading.
    column()->addWidget(m_loadingPane);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("shareContent"));
    auto* content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);

    m_errorLabel = new QLabel(m_content);
    m_errorLabel->setObjectName(QStringLiteral("errorText"));
    m_errorLabel->setWordWrap(true);
    content->addWidget(m_errorLabel);

    m_refreshRow = new QWidget(m_content);
    auto* refreshRow = new QHBoxLayout(m_refreshRow);
    refreshRow->setContentsMargins(4, 0, 4, 0);
    refreshRow->addWidget(new BusyCircle(m_refreshRow, 14));
    m_refreshStatus = label({}, "caption", m_refreshRow);
    refreshRow->addWidget(m_refreshStatus, 1);
    content->addWidget(m_refreshRow);

    // My code.
    QFrame* codeCard = card(m_content);
    codeCard->setObjectName(QStringLiteral("myCodeCard"));
    auto* codeLayout = new QVBoxLayout(codeCard);
    codeLayout->setContentsMargins(16, 14, 16, 14);
    m_codeTitle = label(QStringLiteral("내 공유 코드"), "overline", codeCard);
    codeLayout->addWidget(m_codeTitle);
    m_code = label({}, "title", codeCard);
    m_code->setObjectName(QStringLiteral("myCode"));
    // The code can be selected with mouse or keyboard as well as copied with the button.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    codeLayout->addWidget(m_code);
    auto* codeButtons = new QHBoxLayout;
    m_copy = button(QStringLiteral("복사"), "outlined", codeCard);
    m_copy->setObjectName(QStringLiteral("copyButton"));
    m_reissue = button(QStringLiteral("재발급"), "tonal", codeCard);
    m_reissue->setObjectName(QStringLiteral("reissueButton"));
    codeButtons->addWidget(m_copy);
    codeButtons->addWidget(m_reissue);
    codeButtons->addStretch(1);
    codeLayout->addLayout(codeButtons);
    m_guestNote = label(QStringLiteral("게스트 계정은 기기/앱 초기화 시 계정이 사라질 수 있어요."), "caption",
                        codeCard);
    m_guestNote->setObjectName(QStringLiteral("guestNote"));
    m_guestNote->setWordWrap(true);
    codeLayout->addWidget(m_guestNote);
    content->addWidget(codeCard);
    connect(m_copy, &QPushButton::clicked, this, &CalendarSharePage::copyCode);
    connect(m_reissue, &QPushButton::clicked, this, [this] { reissueCode(); });

    // Followed calendars.
    auto* followingRow = new QHBoxLayout;
    m_followingHeading = label(QStringLiteral("내가 보는 캘린더 (최대 4개)"), "overline", m_content);
    m_add = button(QStringLiteral("추가"), "text", m_content);
    m_add->setObjectName(QStringLiteral("addButton"));
    followingRow->addWidget(m_followingHeading, 1);
    followingRow->addWidget(m_add);
    content->addSpacing(8);
    content->addLayout(followingRow);
    connect(m_add, &QPushButton::clicked, this, [this] { addCalendar(); });
    // Tiles are numbered from 1 and forward add, open and remove to the page. Removal is keyed by
    // the owner uid.
    for (int i = 0; i < kSlots; ++i) {
        m_slots[i] = new ShareSlotTile(i + 1, m_content);
        content->addWidget(m_slots[i]);
        connect(m_slots[i], &ShareSlotTile::addRequested, this, [this] { addCalendar(); });
        connect(m_slots[i], &ShareSlotTile::openRequested, this, &CalendarSharePage::openCalendar);
        connect(m_slots[i], &ShareSlotTile::removeRequested, this,
                [this](const CalendarFollowingEntry& entry) { removeFollowing(entry.ownerUid); });
    }

    content->addSpacing(8);
    m_incomingHeading = label(QStringLiteral("대기 중인 요청"), "overline", m_content);
    content->addWidget(m_incomingHeading);
    m_incomingList = new QWidget(m_content);
    m_incomingList->setObjectName(QStringLiteral("incomingList"));
    // Bare layouts only: renderRequests clears and refills these lists on every call.
    new QVBoxLayout(m_incomingList);
    m_incomingList->layout()->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_incomingList);

    content->addSpacing(8);
    m_outgoingHeading = label(QStringLiteral("내가 보낸 요청"), "overline", m_content);
    content->addWidget(m_outgoingHeading);
    m_outgoingList = new QWidget(m_content);
    m_outgoingList->setObjectName(QStringLiteral("outgoingList"));
    new QVBoxLayout(m_outgoingList);
    m_outgoingList->layout()->setContentsMargins(0, 0, 0, 0);
    content->addWidget(m_outgoingList);
    column()->addWidget(m_content);
    column()->addStretch(1);

    // The busy overlay over the whole page.
    m_overlay = new QWidget(this);
    m_overlay->setObjectName(QStringLiteral("busyOverlay"));
    // Needed so a plain QWidget paints the style sheet background that restyle sets.
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    auto* overlay = new QVBoxLayout(m_overlay);
    QFrame* busyCard = card(m_overlay);
    busyCard->setProperty(ThemeStyleSheet::kRoleProperty, "dialog");
    auto* busyLayout = new QHBoxLayout(busyCard);
    busyLayout->setContentsMargins(20, 16, 20, 16);
    busyLayout->setSpacing(12);
    auto* busyCircle = new BusyCircle(busyCard, 22);
    busyCircle->setObjectName(QStringLiteral("busyCircle"));
    busyLayout->addWidget(busyCircle);
    m_overlayText = new QLabel(busyCard);
    m_overlayText->setObjectName(QStringLiteral("busyText"));
    busyLayout->addWidget(m_overlayText);
    overlay->addStretch(1);
    overlay->addWidget(busyCard, 0, Qt::AlignHCenter);
    overlay->addStretch(1);
    m_overlay->hide();

    finishSetUp();

    // Opening: the last overview of this user at once, else the loading pane.
    if (const std::optional<CalendarShareOverview> cached = m_service.cachedOverview()) {
        m_myCode = cached->myCode;
        m_following = cached->following;
        m_incoming = cached->incoming;
        m_outgoing = cached->outgoing;
        m_loading = false;
        m_status = QStringLiteral("일정을 불러오고 있어요…");
        render();
        _reload(false, false);
    } else {
        render();
        _reload(true, true);
    }
}

CalendarSharePage::~CalendarSharePage() = default;

// A non-blank code or any list entry counts as data. _reload uses this to decide between the
// refresh bar and the loading pane.
bool CalendarSharePage::hasData() const {
    return !QString::fromStdString(m_myCode).trimmed().isEmpty() || !m_following.empty() ||
           !m_incoming.empty() || !m_outgoing.empty();
}

void CalendarSharePage::retranslate() {
    titleLabel()->setText(QStringLiteral("일정 공유"));
}

// The error colour, the overlay's dim (the scheme's scrim, or black, at 32% alpha) and every
// BusyCircle follow the active scheme. Request rows are rebuilt so they pick up the new styles.
void CalendarSharePage::restyle() {
    const ColorScheme& scheme = activeTheme().scheme;
    m_refresh->setIcon(PaintedIcon::icon(IconKind::Renew, scheme.onSurfaceVariant, 22));
    m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(ThemeStyleSheet::css(scheme.error)));
    QColor dim = scheme.scrim.isValid() ? scheme.scrim : QColor(Qt::black);
    dim.setAlphaF(0.32);
    m_overlay->setStyleSheet(
        QStringLiteral("#busyOverlay { background: %1; }").arg(ThemeStyleSheet::css(dim)));
    for (BusyCircle* circle : findChildren<BusyCircle*>())
        circle->setColour(scheme.primary);
    renderRequests();
}

void CalendarSharePage::resizeEvent(QResizeEvent* event) {
    SettingsPage::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

// Redraws everything from the stored state on each call. The refresh button is enabled only when
// none of the four flags is set, and a blank status falls back to a default text for the loading
// pane and the refresh row.
void CalendarSharePage::render() {
    const bool idle = !m_loading && !m_refreshing && !m_reloading && !m_busy;
    m_refresh->setEnabled(idle);
    m_progress->setVisible(m_refreshing);
    m_loadingPane->setVisible(m_loading);
    m_content->setVisible(!m_loading);
    m_loadingStatus->setText(m_status.trimmed().isEmpty() ? QStringLiteral("불러오는 중…") : m_status);

    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_refreshRow->setVisible(m_refreshing);
    m_refreshStatus->setText(m_status.trimmed().isEmpty() ? QStringLiteral("새로고침 중…") : m_status);

    const QString code = QString::fromStdString(m_myCode).trimmed();
    m_code->setText(code.isEmpty() ? QStringLiteral("—") : code);
    m_copy->setEnabled(!code.isEmpty());
    m_reissue->setEnabled(!m_busy);
    const auto& user = m_service.currentUser();
    // The guest note shows when there is no user or the user is anonymous or a local guest.
    m_guestNote->setVisible(!user || user->isAnonymous || user->isLocalGuest);

    // Adding stops once m_following holds kSlots entries.
    m_add->setEnabled(!m_busy && m_following.size() < static_cast<std::size_t>(kSlots));
    for (int i = 0; i < kSlots; ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        // Entries beyond kSlots are not shown, and slots past the end of the list become empty
        // tiles.
        m_slots[i]->setEntry(index < m_following.size() ? std::optional(m_following[index]) : std::nullopt);
        m_slots[i]->setBusy(m_busy);
    }
    renderRequests();

    m_overlayText->setText(m_busyText.trimmed().isEmpty() ? QStringLiteral("처리 중…") : m_busyText);
    // The geometry is reset before showing and raising so the overlay covers the page at its
    // current size, above widgets created since.
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(m_busy);
    if (m_busy)
        m_overlay->raise();
}

// Rebuilds both request lists from scratch. An empty list gets a caption; otherwise each entry
// gets a card with avatar, name and time, plus reject and accept buttons for incoming requests or
// a cancel button for outgoing ones.
void CalendarSharePage::renderRequests() {
    // Later, not now: a row's button may be the one whose click is being handled.
    const auto clear = [](QWidget* list) {
        for (QWidget* child : list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            list->layout()->removeWidget(child);
            child->hide();
            // Detaching at once keeps the old rows out of the list's children and layout, even
            // though deletion waits for the event loop.
            child->setParent(nullptr);
            child->deleteLater();
        }
    };
    clear(m_incomingList);
    clear(m_outgoingList);
    // Returns the card's layout; callers append their buttons and reach the card through
    // parentWidget().
    const auto row = [this](QWidget* list, const std::string& photo, const std::string& name,
                            const std::optional<DateTime>& at) {
        QFrame* frame = card(list);
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(14, 10, 10, 10);
        layout->setSpacing(12);
        layout->addWidget(avatarLabel(QString(), !QString::fromStdString(photo).trimmed().isEmpty(), frame));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label(QString::fromStdString(name), nullptr, frame));
        texts->addWidget(label(requestTime(at), "caption", frame));
        layout->addLayout(texts, 1);
        list->layout()->addWidget(frame);
        return layout;
    };
    if (m_incoming.empty())
        m_incomingList->layout()->addWidget(
            label(QStringLiteral("아직 요청이 없어요."), "caption", m_incomingList));
    for (const CalendarShareRequestEntry& entry : m_incoming) {
        QHBoxLayout* layout = row(m_incomingList, entry.viewerPhotoURL, entry.viewerLabel, entry.createdAt);
        QWidget* frame = layout->parentWidget();
        QPushButton* reject = button(QStringLiteral("거절"), "text", frame);
        reject->setObjectName(QStringLiteral("rejectButton"));
        QPushButton* accept = button(QStringLiteral("승인"), nullptr, frame);
        accept->setObjectName(QStringLiteral("acceptButton"));
        reject->setEnabled(!m_busy);
        accept->setEnabled(!m_busy);
        layout->addWidget(reject);
        layout->addWidget(accept);
        // The uid is copied into the captures because the entry lives in m_incoming, which a later
        // reload replaces.
        const std::string uid = entry.viewerUid;
        connect(reject, &QPushButton::clicked, this, [this, uid] { rejectRequest(uid); });
        connect(accept, &QPushButton::clicked, this, [this, uid] { acceptRequest(uid); });
    }
    if (m_outgoing.empty())
        m_outgoingList->layout()->addWidget(
            label(QStringLiteral("보낸 요청이 없어요."), "caption", m_outgoingList));
    for (const CalendarShareOutgoingEntry& entry : m_outgoing) {
        QHBoxLayout* layout = row(m_outgoingList, entry.ownerPhotoURL, entry.ownerLabel, entry.createdAt);
        QPushButton* cancel = button(QStringLiteral("취소"), "outlined", layout->parentWidget());
        cancel->setObjectName(QStringLiteral("cancelButton"));
        cancel->setEnabled(!m_busy);
        layout->addWidget(cancel);
        const std::string uid = entry.ownerUid;
        connect(cancel, &QPushButton::clicked, this, [this, uid] { cancelRequest(uid); });
    }
}

// Does nothing while another reload runs. The code request (when asked for) and the three list
// requests are created before any is awaited. The code and following list are stored and shown
// first, then both request lists are stored and the whole overview is written to the cache. A
// failure records a described error and keeps whatever was not yet stored; either way the flags
// clear and the page renders.
QCoro::Task<> CalendarSharePage::_reload(bool fetchCode, bool connecting) {
    if (m_reloading)
        co_return;
    // The page can be destroyed during any await, so every resumption checks this pointer before
    // touching members.
    QPointer<CalendarSharePage> self(this);
    m_reloading = true;
    m_error.reset();
    m_status = connecting ? kConnecting : QStringLiteral("새로고침 중…");
    // A reload that is not connecting, with data on screen, shows the refresh bar over the
    // content. Otherwise, on first connect or with nothing to show, the loading pane is used.
    if (!connecting && hasData()) {
        m_refreshing = true;
        m_loading = false;
    } else {
        m_loading = true;
    }
    m_status = QStringLiteral("공유 정보를 불러오는 중…");
    render();
    try {
        std::optional<QCoro::Task<std::string>> code;
        if (fetchCode)
            code.emplace(m_service.getMyShareCode());
        QCoro::Task<std::vector<CalendarFollowingEntry>> following = m_service.listFollowing();
        QCoro::Task<std::vector<CalendarShareRequestEntry>> incoming = m_service.listIncomingRequests();
        QCoro::Task<std::vector<CalendarShareOutgoingEntry>> outgoing = m_service.listOutgoingRequests();
        std::string myCode = m_myCode;
        if (code)
            myCode = co_await std::move(*code);
        std::vector<CalendarFollowingEntry> followed = co_await std::move(following);
        if (!self)
            co_return;
        m_myCode = myCode;
        m_following = std::move(followed);
        m_status = QStringLiteral("요청 목록을 불러오는 중…");
        render();
        std::vector<CalendarShareRequestEntry> received = co_await std::move(incoming);
        std::vector<CalendarShareOutgoingEntry> sent = co_await std::move(outgoing);
        if (!self)
            co_return;
        m_incoming = std::move(received);
        m_outgoing = std::move(sent);
        // The next constructor shows this cached overview before its own reload finishes.
        m_service.updateOverviewCache(CalendarShareOverview{m_myCode, m_following, m_incoming, m_outgoing});
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        // render shows this text in the error label above the content.
        m_error = ErrorTexts::describe(e);
    }
    if (!self)
        co_return;
    m_loading = false;
    m_refreshing = false;
    m_reloading = false;
    m_status = QStringLiteral("완료");
    render();
}

// The text is replaced only when turning busy on; clearing keeps the last text.
void CalendarSharePage::setBusy(bool busy, const QString& text) {
    m_busy = busy;
    if (busy)
        m_busyText = text;
    render();
}

// Returns at once if another action is already busy. The body's returned text becomes the message,
// and a failure gives failurePrefix plus the described error. An empty message shows nothing,
// which is what reject, cancel and remove return on success.
QCoro::Task<> CalendarSharePage::runAction(QString busyText, std::function<QCoro::Task<QString>()> body,
                                           QString failurePrefix) {
    if (m_busy)
        co_return;
    QPointer<CalendarSharePage> self(this);
    setBusy(true, busyText);
    QString message;
    try {
        message = co_await body();
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        message = failurePrefix + ErrorTexts::describe(e);
    }
    if (!self)
        co_return;
    setBusy(false);
    if (!message.isEmpty())
        showMessage(message);
}

// A blank code does nothing; render also disables the copy button in that case.
void CalendarSharePage::copyCode() {
    const QString code = QString::fromStdString(m_myCode).trimmed();
    if (code.isEmpty())
        return;
    QApplication::clipboard()->setText(code);
    showMessage(QStringLiteral("공유 코드가 복사되었습니다."));
}

// The actions below are plain functions that hand their body to runAction: building the body (a
// lambda with captures) inside a co_await expression is what GCC 12 gets wrong (the captures were
// copied without their reference counts and freed twice).

namespace {

// An already finished task for early exits from functions that return a task without being
// coroutines themselves.
QCoro::Task<> nothing() {
    co_return;
}

}  // namespace

// The body checks self because the page may be gone once the rotation completes. The follow-up
// reload does not refetch the code, since the new one is already stored.
QCoro::Task<> CalendarSharePage::reissueCode() {
    QPointer<CalendarSharePage> self(this);
    return runAction(
        QStringLiteral("공유 코드를 재발급 중…"),
        [this, self]() -> QCoro::Task<QString> {
            const std::string code = co_await m_service.rotateMyShareCode();
            if (self) {
                m_myCode = code;
                render();
                _reload(false, false);  // not waited for
            }
            co_return QStringLiteral("공유 코드가 재발급되었습니다.");
        },
        QStringLiteral("재발급 실패: "));
}

QCoro::Task<> CalendarSharePage::addCalendar() {
    if (m_busy)
        return nothing();
    // m_askCode defaults to askForCode. A cancelled or blank entry returns before any busy state
    // is shown.
    const std::optional<QString> typed = m_askCode ? m_askCode(this) : std::nullopt;
    if (!typed || typed->trimmed().isEmpty())
        return nothing();
    const QString code = typed->trimmed();
    QPointer<CalendarSharePage> self(this);
    return runAction(
        kConnecting,
        [this, self, code]() -> QCoro::Task<QString> {
            const CalendarShareRedeemResult result = co_await m_service.redeemShareCode(code);
            if (!self)
                co_return QString();
            // Changes the overlay text while the follow-up reload runs.
            m_busyText = QStringLiteral("연결 정보를 업데이트 중…");
            render();
            // If a reload is already running, this call returns at once without waiting for that
            // reload.
            co_await _reload(false, false);
            // A result status of "connected" picks the already-connected message; any other status
            // picks the request-sent message.
            co_return result.status == "connected"
                ? QStringLiteral("이미 연결되어 있어요.")
                : QStringLiteral("요청을 보냈습니다. 상대가 승인하면 쌍방 연결됩니다.");
        },
        QStringLiteral("추가 실패: "));
}

// Of the request actions, only acceptance reports success with a message.
QCoro::Task<> CalendarSharePage::acceptRequest(std::string viewerUid) {
    return runAction(
        QStringLiteral("요청을 승인하는 중…"),
        [this, viewerUid]() -> QCoro::Task<QString> {
            co_await m_service.acceptRequest(viewerUid);
            co_await _reload(false, false);
            co_return QStringLiteral("요청을 승인했습니다.");
        },
        QStringLiteral("승인 실패: "));
}

QCoro::Task<> CalendarSharePage::rejectRequest(std::string viewerUid) {
    return runAction(
        QStringLiteral("요청을 거절하는 중…"),
        [this, viewerUid]() -> QCoro::Task<QString> {
            co_await m_service.rejectRequest(viewerUid);
            co_await _reload(false, false);
            co_return QString();
        },
        QStringLiteral("거절 실패: "));
}

QCoro::Task<> CalendarSharePage::cancelRequest(std::string ownerUid) {
    return runAction(
        QStringLiteral("요청을 취소하는 중…"),
        [this, ownerUid]() -> QCoro::Task<QString> {
            co_await m_service.cancelRequest(ownerUid);
            co_await _reload(false, false);
            co_return QString();
        },
        QStringLiteral("취소 실패: "));
}

QCoro::Task<> CalendarSharePage::removeFollowing(std::string ownerUid) {
    return runAction(
        QStringLiteral("연결을 해제하는 중…"),
        [this, ownerUid]() -> QCoro::Task<QString> {
            co_await m_service.removeFollowing(ownerUid);
            co_await _reload(false, false);
            co_return QString();
        },
        QStringLiteral("삭제 실패: "));
}

// Pushes a SharedCalendarPage for the owner onto the nearest PageStack. Nothing happens while busy
// or when PageStack::of finds no stack.
void CalendarSharePage::openCalendar(const CalendarFollowingEntry& entry) {
    if (m_busy)
        return;
    PageStack* stack = PageStack::of(this);
    if (!stack)
        return;
    stack->push(new SharedCalendarPage(m_documents, QString::fromStdString(entry.ownerUid),
                                       QString::fromStdString(entry.ownerLabel),
                                       QString::fromStdString(entry.ownerPhotoURL)));
}

// Shows a modal dialog and returns the trimmed text when Connect is pressed, or nullopt on cancel
// or close.
std::optional<QString> CalendarSharePage::askForCode(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("shareCodeDialog"));
    dialog.setWindowTitle(QStringLiteral("공유 코드 입력"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(20, 18, 20, 14);
    layout->addWidget(label(QStringLiteral("공유 코드 입력"), "title", &dialog));
    auto* field = new QLineEdit(&dialog);
    field->setObjectName(QStringLiteral("codeField"));
    field->setPlaceholderText(QStringLiteral("예: LP-ABCD-EFGH-IJKL"));
    field->setMinimumWidth(280);
    // Typed text is upper-cased as it is edited. The cursor is saved and restored because setText
    // moves it to the end.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const int cursor = field->cursorPosition();
        field->setText(text.toUpper());
        field->setCursorPosition(cursor);
    });
    layout->addWidget(field);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* cancel = button(QStringLiteral("취소"), "text", &dialog);
    QPushButton* connectButton = button(QStringLiteral("연결"), nullptr, &dialog);
    connectButton->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(connectButton);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(connectButton, &QPushButton::clicked, &dialog, &QDialog::accept);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return field->text().trimmed();
}

}  // namespace lumaplan
