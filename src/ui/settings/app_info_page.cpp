/*
 * Builds a settings page holding one card of three icon rows, separated by dividers: the maker,
 * the program with its version, and the contact e-mail. The last row has a button that copies the
 * address to the clipboard. Texts that follow the language are set in retranslate, and icons that
 * follow the theme are set in restyle. Both write to labels created in the constructor.
 */
#include "ui/settings/app_info_page.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

namespace {

// A bare frame whose look comes entirely from the theme style sheet through its divider role
// property.
QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setProperty(ThemeStyleSheet::kRoleProperty, "divider");
    return line;
}

}  // namespace

AppInfoPage::AppInfoPage(DeploymentSettings deployment, QWidget* parent)
    : SettingsPage(parent), m_deployment(std::move(deployment)) {
    setObjectName(QStringLiteral("appInfoPage"));
    auto* card = new QFrame(this);
    card->setProperty(ThemeStyleSheet::kRoleProperty, "card");
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(16, 6, 10, 6);
    rows->setSpacing(0);
    // Builds one row and stores its new icon label through the reference, which is how
    // m_makerIcon, m_appIcon and m_mailIcon are set; the icons stay empty here until restyle
    // paints them.
    const auto row = [card](QLabel*& icon, QWidget* content, QWidget* trailing = nullptr) {
        icon = new QLabel(card);
        auto* layout = new QHBoxLayout;
        layout->setContentsMargins(0, 12, 0, 12);
        layout->setSpacing(16);
        layout->addWidget(icon, 0, Qt::AlignVCenter);
        layout->addWidget(content, 1);
        if (trailing)
            layout->addWidget(trailing, 0, Qt::AlignVCenter);
        return layout;
    };
    auto* maker = new QLabel(QStringLiteral("Hollowmere"), card);
    maker->setProperty(ThemeStyleSheet::kRoleProperty, "subtitle");
    auto* app = new QLabel(QStringLiteral("Lumaplan v1.0.0"), card);
    app->setProperty(ThemeStyleSheet::kRoleProperty, "subtitle");
    auto* contact = new QWidget(card);
    m_contactTitle = new QLabel(contact);
    m_contactTitle->setProperty(ThemeStyleSheet::kRoleProperty, "subtitle");
    // The address comes from the deployment settings, not from a translation; it can be selected
    // with the mouse but not edited.
    auto* email = new QLabel(m_deployment.contactEmail, contact);
    email->setObjectName(QStringLiteral("contactEmail"));
    email->setProperty(ThemeStyleSheet::kRoleProperty, "caption");
    email->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* contactTexts = new QVBoxLayout(contact);
    contactTexts->setContentsMargins(0, 0, 0, 0);
    contactTexts->setSpacing(2);
    contactTexts->addWidget(m_contactTitle);
    contactTexts->addWidget(email);
    // The copy button becomes the e-mail row's trailing widget, centred vertically beside the
    // address.
    m_copy = new QToolButton(card);
    m_copy->setObjectName(QStringLiteral("copyEmailButton"));
    m_copy->setIconSize(QSize(20, 20));
    m_copy->setCursor(Qt::PointingHandCursor);
    connect(m_copy, &QToolButton::clicked, this, &AppInfoPage::copyEmail);

    rows->addLayout(row(m_makerIcon, maker));
    rows->addWidget(divider(card));
    rows->addLayout(row(m_appIcon, app));
    rows->addWidget(divider(card));
    rows->addLayout(row(m_mailIcon, contact, m_copy));
    column()->addWidget(card);
    column()->addStretch(1);
    // Runs last, after every member pointer that retranslate and restyle use has been set.
    finishSetUp();
}

void AppInfoPage::copyEmail() {
    // Copies the same address the page shows, then confirms with a page message.
    QApplication::clipboard()->setText(m_deployment.contactEmail);
    showMessage(tr("Email copied."));
}

void AppInfoPage::retranslate() {
    titleLabel()->setText(tr("App info"));
    m_contactTitle->setText(QStringLiteral("Contact"));
    m_copy->setToolTip(tr("Copy"));
}

void AppInfoPage::restyle() {
    // All four icons share the theme's onSurfaceVariant colour, so this one call recolours them
    // all after a theme change.
    const QColor colour = activeTheme().scheme.onSurfaceVariant;
    m_makerIcon->setPixmap(PaintedIcon::icon(IconKind::Business, colour, 22).pixmap(22, 22));
    m_appIcon->setPixmap(PaintedIcon::icon(IconKind::Apps, colour, 22).pixmap(22, 22));
    m_mailIcon->setPixmap(PaintedIcon::icon(IconKind::Mail, colour, 22).pixmap(22, 22));
    m_copy->setIcon(PaintedIcon::icon(IconKind::Copy, colour, 20));
}

}  // namespace lumaplan
