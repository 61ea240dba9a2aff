/*
 * Builds a card for the account in force: an avatar, a name, a subtitle, an optional note and a
 * Google chip. setState stores the user, a label linked from mobile and whether login is offered.
 * It starts a photo download when the photo address changes, then calls refresh. refresh picks the
 * texts from those three values in order of precedence and repaints the avatar. The avatar is the
 * downloaded photo cut to a circle, or a drawn person icon until a photo arrives.
 */
#include "ui/settings/profile_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

constexpr int kAvatarSize = 52;
// The larger photos are not read.
constexpr qint64 kMaxPhotoBytes = 2 * 1024 * 1024;

QString text(const std::optional<std::string>& value) {
    // None, or a value made only of spaces, gives an empty string, which callers treat as missing.
    return value ? QString::fromStdString(*value).trimmed() : QString();
}

}  // namespace

ProfileCard::ProfileCard(QWidget* parent)
    : QFrame(parent),
      m_avatar(new QLabel(this)),
      m_name(new QLabel(this)),
      m_chip(new QLabel(QStringLiteral("Google"), this)),
      m_subtitle(new QLabel(this)),
      m_note(new QLabel(this)) {
    setObjectName(QStringLiteral("profileCard"));
    setProperty(ThemeStyleSheet::kRoleProperty, "card");
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_name->setObjectName(QStringLiteral("profileName"));
    m_name->setProperty(ThemeStyleSheet::kRoleProperty, "subtitle");
    m_name->setWordWrap(true);
    m_chip->setObjectName(QStringLiteral("googleChip"));
    m_chip->setStyleSheet(
        QStringLiteral("QLabel { background: #1A73E8; color: white; font-weight: 700; "
                       "border-radius: 9px; padding: 2px 8px; font-size: 11px; }"));
    m_subtitle->setObjectName(QStringLiteral("profileSubtitle"));
    m_subtitle->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    m_subtitle->setWordWrap(true);
    m_note->setObjectName(QStringLiteral("profileNote"));
    m_note->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    m_note->setWordWrap(true);

    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(8);
    nameRow->addWidget(m_name, 0);
    nameRow->addWidget(m_chip, 0, Qt::AlignVCenter);
    nameRow->addStretch(1);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addLayout(nameRow);
    texts->addWidget(m_subtitle);
    texts->addWidget(m_note);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    refresh();
}

void ProfileCard::setState(const std::optional<AuthUser>& user, const std::optional<QString>& linkedLabel,
                           bool loginEnabled) {
    m_user = user;
    m_linkedLabel = linkedLabel;
    m_loginEnabled = loginEnabled;
    const QString photo = user ? text(user->photoURL) : QString();
    // Only a new address starts a download. The old photo is dropped at once, so it never shows
    // beside another user's name. An empty address stops here and leaves the drawn icon.
    if (photo != m_photoAddress) {
        m_photoAddress = photo;
        m_photo = QPixmap();
        if (!photo.isEmpty())
            loadPhoto(photo);
    }
    refresh();
}

QString ProfileCard::name() const {
    return m_name->text();
}

QString ProfileCard::subtitle() const {
    return m_subtitle->text();
}

QString ProfileCard::note() const {
    return m_note->isHidden() ? QString() : m_note->text();
}

bool ProfileCard::showsGoogleChip() const {
    return !m_chip->isHidden();
}

void ProfileCard::refresh() {
    QString name;
    QString subtitle;
    QString note;
    if (m_user) {
        name = text(m_user->displayName);
        if (name.isEmpty())
            name = text(m_user->email);
        if (name.isEmpty())
            name = m_user->isAnonymous ? tr("Guest") : tr("User");
        subtitle = text(m_user->email);
        if (subtitle.isEmpty() && m_user->isAnonymous)
            subtitle = tr("Guest account");
    } else if (m_linkedLabel) {
        // A signed-in user takes precedence over a linked label, which takes precedence over the
        // login prompt.
        name = m_linkedLabel->trimmed();
        subtitle = tr("Linked from mobile");
    } else if (m_loginEnabled) {
        name = tr("Login required.");
        subtitle = tr("Sign in to use sync features.");
    } else {
        name = tr("Login isn't available.");
        subtitle = tr("Account features aren't available on this device.");
        note = tr("Social login isn't available on PC.");
    }
    m_name->setText(name);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
    // Only a signed-in user with the "google.com" provider shows the chip.
    m_chip->setVisible(m_user && m_user->hasProvider("google.com"));
    paintAvatar();
}

void ProfileCard::paintAvatar() {
    const Theme& theme = activeTheme();
    const qreal ratio = devicePixelRatioF();
    // The avatar is drawn in device pixels: at a ratio of 2 the pixmap is 104 by 104, while
    // painting still uses 52 by 52 coordinates.
    QPixmap avatar(QSize(kAvatarSize, kAvatarSize) * ratio);
    avatar.setDevicePixelRatio(ratio);
    avatar.fill(Qt::transparent);
    QPainter painter(&avatar);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, kAvatarSize, kAvatarSize));
    if (!m_photo.isNull()) {
        painter.setClipPath(circle);
        // The photo is scaled to cover the square, then its middle is cut out. For example, a 200
        // by 100 photo at ratio 1 becomes 104 by 52, and the source rectangle starts at x = (104 -
        // 52) / 2 = 26.
        const QPixmap scaled = m_photo.scaled(QSize(kAvatarSize, kAvatarSize) * ratio,
                                              Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawPixmap(
            QRectF(0, 0, kAvatarSize, kAvatarSize), scaled,
            QRectF((scaled.width() - kAvatarSize * ratio) / 2, (scaled.height() - kAvatarSize * ratio) / 2,
                   kAvatarSize * ratio, kAvatarSize * ratio));
    } else {
        // A person on dark grey in the dark theme, on light grey in the light one.
        const bool dark = theme.isDark();
        painter.fillPath(circle, dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0));
        // The icon is inset 12 on each side, so it fills the middle 28 by 28 of the circle.
        PaintedIcon::paint(painter, IconKind::Account, QRectF(12, 12, kAvatarSize - 24, kAvatarSize - 24),
                           dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x61, 0x61, 0x61));
    }
    painter.end();
    m_avatar->setPixmap(avatar);
}

void ProfileCard::loadPhoto(const QString& address) {
    const QUrl url(address);
    // Only https addresses are fetched; any other scheme keeps the drawn icon.
    if (url.scheme() != QLatin1String("https"))
        return;
    // One manager is made on the first download; it is owned by the card and serves every later
    // download.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkReply* reply = m_network->get(QNetworkRequest(url));
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        // The download is aborted once more than 2 MiB have arrived, whatever size the server
        // announced; the aborted reply ends with an error and is dropped.
        if (received > kMaxPhotoBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
        // deleteLater defers deletion to the event loop, so the reply can still be read below.
        reply->deleteLater();
        // A failed reply, or one for an address replaced since the request, leaves the avatar as
        // it is.
        if (reply->error() != QNetworkReply::NoError || address != m_photoAddress)
            return;
        QPixmap photo;
        // Data that Qt cannot read as an image is ignored.
        if (photo.loadFromData(reply->readAll())) {
            m_photo = photo;
            paintAvatar();
        }
    });
}

void ProfileCard::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    else if (event->type() == QEvent::PaletteChange)
        paintAvatar();
    QFrame::changeEvent(event);
}

}  // namespace lumaplan
