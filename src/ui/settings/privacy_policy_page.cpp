/*
 * Builds the privacy notice page: summary text in a card and a button that opens the policy
 * address from the deployment settings. openPolicy hands the address to the injected opener. When
 * the opener reports failure, or no opener was given, it shows a message naming the address so the
 * user can open it by hand.
 */
#include "ui/settings/privacy_policy_page.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/painted_icon.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

PrivacyPolicyPage::PrivacyPolicyPage(DeploymentSettings deployment,
                                     std::function<QCoro::Task<bool>(QString)> openLink, QWidget* parent)
    : SettingsPage(parent), m_deployment(std::move(deployment)), m_openLink(std::move(openLink)) {
    setObjectName(QStringLiteral("privacyPolicyPage"));
    auto* card = new QFrame(this);
    card->setProperty(ThemeStyleSheet::kRoleProperty, "card");
    m_text = new QLabel(card);
    m_text->setObjectName(QStringLiteral("privacyText"));
    m_text->setWordWrap(true);
    m_open = new QPushButton(card);
    m_open->setObjectName(QStringLiteral("privacyOpenButton"));
    m_open->setCursor(Qt::PointingHandCursor);
    m_open->setIconSize(QSize(18, 18));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(16);
    layout->addWidget(m_text);
    layout->addWidget(m_open);
    column()->addWidget(card);
    column()->addStretch(1);
    // The task returned by openPolicy is not kept here; the coroutine checks the page's lifetime
    // itself.
    connect(m_open, &QPushButton::clicked, this, [this] { openPolicy(); });
    finishSetUp();
}

QString PrivacyPolicyPage::notOpenedMessage(const QString& address) {
    return tr("Couldn't open the link. Open this address in your browser:\n%1").arg(address);
}

QCoro::Task<> PrivacyPolicyPage::openPolicy() {
    // The page can be closed while the link is being opened; the guard keeps showMessage off a
    // deleted page.
    QPointer<PrivacyPolicyPage> self(this);
    const QString address = m_deployment.privacyPolicyUrl();
    bool opened = false;
    // Without an opener, opened stays false and the address is shown in a message.
    if (m_openLink)
        opened = co_await m_openLink(address);
    if (self && !opened)
        showMessage(notOpenedMessage(address));
}

void PrivacyPolicyPage::retranslate() {
    titleLabel()->setText(tr("Privacy policy"));
    m_text->setText(
        tr("Lumaplan collects only the minimum personal data needed to provide scheduling features.\n"
           "See the full privacy policy for details."));
    m_open->setText(tr("View full privacy policy"));
}

void PrivacyPolicyPage::restyle() {
    // The icon is painted in the theme's onPrimary colour and is redrawn each time restyle runs,
    // so it follows the theme.
    m_open->setIcon(PaintedIcon::icon(IconKind::OpenInNew, activeTheme().scheme.onPrimary, 18));
}

}  // namespace lumaplan
