/*
 * Shows the account page and runs its four account actions. While no real user is signed in, the
 * two buttons mean Google sign-in and continuing as a guest; once one is, they mean log out and
 * delete account. refresh rebuilds the texts, visibility and enabled state from the AuthProvider
 * on each change. Every click goes through run, which refuses while busy, fades the progress
 * circle in and awaits the action. On success the page leaves; on failure it shows the exception's
 * text. The page always paints in a light theme built from the window's preset and font.
 */
#include "ui/app/login_page.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

#include "cloud/auth_service.h"
#include "state/auth_provider.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"
#include "ui/theme/theme_style_sheet.h"
#include "ui/widgets/app_logo.h"
#include "ui/widgets/asset_paths.h"
#include "ui/widgets/busy_circle.h"
#include "ui/widgets/floating_message.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/painted_icon.h"

namespace lumaplan {

namespace {

constexpr int kColumnWidth = 420;

LoginPage::Actions defaultActions(AuthProvider* auth) {
    // The service is looked up when an action runs. A missing or disabled provider, or one without
    // a service, throws the disabled message, which run's catch reports as a failure.
    const auto service = [auth]() -> AuthService& {
        if (!auth || !auth->enabled() || !auth->authService())
            throw std::runtime_error(AuthProvider::kDisabledMessage);
        return *auth->authService();
    };
    LoginPage::Actions actions;
    actions.signInWithGoogle = [service]() -> QCoro::Task<> { co_await service().signInWithGoogle(); };
    actions.signInAnonymously = [service]() -> QCoro::Task<> { co_await service().signInAnonymously(); };
    // Sign-out and deletion go through the provider itself, so they need only a provider to exist.
    actions.signOut = [auth]() -> QCoro::Task<> {
        if (!auth)
            throw std::runtime_error(AuthProvider::kDisabledMessage);
        co_await auth->signOut();
    };
    actions.deleteAccount = [auth]() -> QCoro::Task<> {
        if (!auth)
            throw std::runtime_error(AuthProvider::kDisabledMessage);
        co_await auth->deleteAccount();
    };
    return actions;
}

}  // namespace

LoginPage::LoginPage(AuthProvider* auth, QWidget* parent) : LoginPage(auth, defaultActions(auth), parent) {}

LoginPage::LoginPage(AuthProvider* auth, Actions actions, QWidget* parent)
    : QWidget(parent), m_auth(auth), m_actions(std::move(actions)) {
    setObjectName(QString::fromLatin1("loginPage"));
    setAutoFillBackground(true);

    // Title bar: back, the logo picture 28 high in the middle (the name when it cannot be loaded).
    m_back = new QToolButton(this);
    m_back->setObjectName(QString::fromLatin1("backButton"));
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, &LoginPage::leave);
    m_titleLogo = new QLabel(this);
    m_titleLogo->setObjectName(QString::fromLatin1("loginTitleLogo"));
    m_titleLogo->setAlignment(Qt::AlignCenter);
    const QPixmap picture(findAsset(QString::fromLatin1("assets/lumaplan_logo.png")));
    if (picture.isNull()) {
        m_titleLogo->setText(QString::fromLatin1("Lumaplan"));
        m_titleLogo->setProperty(ThemeStyleSheet::kRoleProperty, "title");
    } else {
        const qreal ratio = devicePixelRatioF();
        // The logo is scaled by the device pixel ratio and then tagged with it, so it shows 28
        // logical pixels high but sharp. At ratio 2 the pixmap is 56 px.
        QPixmap scaled = picture.scaledToHeight(int(28 * ratio), Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(ratio);
        m_titleLogo->setPixmap(scaled);
    }
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 8, 8, 4);
    bar->addWidget(m_back);
    bar->addWidget(m_titleLogo, 1);
    // A space as wide as the back button on the right keeps the logo centred between the two ends
    // of the bar.
    bar->addSpacing(m_back->sizeHint().width());

    AppLogo::Options logoOptions;
    logoOptions.largest = 210;
    logoOptions.scale = 1.05;
    m_logo = new AppLogo(logoOptions, this);
    m_name = new QLabel(this);
    m_name->setObjectName(QString::fromLatin1("loginName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setWordWrap(true);
    m_name->setStyleSheet(QString::fromLatin1("QLabel { font-size: 22px; font-weight: 600; }"));
    m_detail = new QLabel(this);
    m_detail->setObjectName(QString::fromLatin1("loginDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    m_primary = new QPushButton(this);
    m_primary->setObjectName(QString::fromLatin1("loginPrimary"));
    m_primary->setCursor(Qt::PointingHandCursor);
    m_secondary = new QPushButton(this);
    m_secondary->setObjectName(QString::fromLatin1("loginSecondary"));
    m_secondary->setProperty(ThemeStyleSheet::kRoleProperty, "outlined");
    m_secondary->setCursor(Qt::PointingHandCursor);
    m_progress = new BusyCircle(this, 22);
    m_progress->setObjectName(QString::fromLatin1("loginProgress"));
    auto* fade = new QGraphicsOpacityEffect(m_progress);
    // The circle starts fully transparent, so it keeps its place in the column without showing.
    // setBusy animates the opacity through m_fade.
    fade->setOpacity(0);
    m_progress->setGraphicsEffect(fade);
    m_fade.setDuration(kFadeMs);
    connect(&m_fade, &QVariantAnimation::valueChanged, this,
            [fade](const QVariant& value) { fade->setOpacity(value.toDouble()); });

    // The body is a column of at most kColumnWidth in the middle of the page.
    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("loginBody"));
    body->setMaximumWidth(kColumnWidth);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 0);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(m_name);
    column->addWidget(m_detail);
    column->addSpacing(8);
    column->addWidget(m_primary);
    column->addWidget(m_secondary);
    column->addWidget(m_progress, 0, Qt::AlignHCenter);
    column->addStretch(2);
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    // The stretches of 1, 100 and 1 give the body nearly all the width up to its 420 maximum;
    // beyond that the side stretches share the rest and keep the column centred.
    centred->addWidget(body, 100);
    centred->addStretch(1);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(bar);
    page->addLayout(centred, 1);
    m_message = new FloatingMessage(this);

    connect(m_primary, &QPushButton::clicked, this, [this] {
        // Which action a button runs is decided at click time from the current user, not from the
        // texts.
        if (m_auth && m_auth->user() && !m_auth->user()->isAnonymous)
            _signOut();
        else
            _signInWithGoogle();
    });
    connect(m_secondary, &QPushButton::clicked, this, [this] {
        if (m_auth && m_auth->user() && !m_auth->user()->isAnonymous)
            _deleteAccount();
        else
            _signInAnonymously();
    });
    if (m_auth)
        connect(m_auth, &AuthProvider::changed, this, &LoginPage::refresh);
    // The theme comes before refresh, so the first texts are shown with the page's own colours.
    applyLightTheme();
    refresh();
}

void LoginPage::applyLightTheme() {
    // The page keeps the font and preset of the window, always in light.
    const Theme* current = ThemeApplier::current();
    const ThemePreset& preset = ThemePresets::byId(current ? current->presetId : QString());
    const std::optional<QString> font = current && !current->fontFamily.isEmpty()
                                            ? std::optional<QString>(current->fontFamily)
                                            : std::nullopt;
    const Theme light = buildLightTheme(font, &preset);
    // The flag makes changeEvent ignore the PaletteChange caused by this very apply, which would
    // otherwise start it again.
    m_applyingTheme = true;
    ThemeApplier::applyTo(*this, light);
    m_applyingTheme = false;
    m_back->setIcon(PaintedIcon::icon(IconKind::ChevronLeft, light.scheme.onSurface, 22));
    m_progress->setColour(light.scheme.primary);
    m_detail->setStyleSheet(
        QString::fromLatin1("QLabel { color: %1; }").arg(light.scheme.onSurfaceVariant.name()));
    // A white Google button with dark text and a thin border.
    m_primary->setStyleSheet(
        QStringLiteral("QPushButton#loginPrimary[google=\"true\"] { background: white; color: "
                       "#1F1F1F; border: 1px solid #DADCE0; }"
                       "QPushButton#loginPrimary[google=\"true\"]:hover { background: #F7F8F8; }"
                       "QPushButton#loginPrimary[google=\"true\"]:disabled { color: #9E9E9E; }"));
}

void LoginPage::refresh() {
    const std::optional<AuthUser> user = m_auth ? m_auth->user() : std::nullopt;
    const bool real = user && !user->isAnonymous;
    // A window without sign-in (no cloud) can only be used as the local guest.
    const bool guest = (user && user->isAnonymous) || (!real && (!m_auth || !m_auth->enabled()));
    if (real) {
        QString name = user->displayName ? QString::fromStdString(*user->displayName).trimmed() : QString();
        const QString email = user->email ? QString::fromStdString(*user->email).trimmed() : QString();
        // The name falls back from the display name to the email and then to "User".
        if (name.isEmpty())
            name = email;
        if (name.isEmpty())
            name = tr("User");
        m_name->setText(name);
        m_detail->setText(email);
        m_primary->setText(tr("Log out"));
        m_secondary->setText(tr("Delete account"));
    } else {
        m_name->setText(tr("Guest user"));
        m_detail->setText(QStringLiteral(
            "지금은 게스트로 이용 중이에요. 계정으로 로그인하면 데이터를 안전하게 보관할 수 있어요."));
        m_primary->setText(tr("Sign in with Google"));
        m_secondary->setText(tr("Continue as guest"));
    }
    // Nobody is offered to become the guest they already are.
    m_secondary->setVisible(real || !guest);
    m_name->setVisible(real || guest);
    // A real user with no email gets no detail line.
    m_detail->setVisible(real ? !m_detail->text().isEmpty() : guest);
    m_primary->setProperty("google", !real);
    // Re-polishing makes the style sheet look at the changed google property again, so the white
    // Google style is switched on or off.
    m_primary->style()->unpolish(m_primary);
    m_primary->style()->polish(m_primary);
    // Both buttons stay disabled while an action is running.
    m_primary->setEnabled(!m_busy);
    m_secondary->setEnabled(!m_busy);
}

void LoginPage::setBusy(bool busy) {
    m_busy = busy;
    m_fade.stop();
    // The fade starts from the current opacity, so reversing it halfway through does not jump.
    m_fade.setStartValue(static_cast<QGraphicsOpacityEffect*>(m_progress->graphicsEffect())->opacity());
    m_fade.setEndValue(busy ? 1.0 : 0.0);
    m_fade.start();
    refresh();
}

QCoro::Task<> LoginPage::_signInWithGoogle() {
    return run(m_actions.signInWithGoogle, true);
}

QCoro::Task<> LoginPage::_signInAnonymously() {
    return run(m_actions.signInAnonymously, true);
}

QCoro::Task<> LoginPage::_signOut() {
    return run(m_actions.signOut, false);
}

QCoro::Task<> LoginPage::_deleteAccount() {
    return run(m_actions.deleteAccount, false);
}

QCoro::Task<> LoginPage::run(std::function<QCoro::Task<>()> action, bool signIn) {
    // While another action runs, or when the action is empty, the click does nothing; this keeps
    // two account actions from overlapping.
    if (m_busy || !action)
        co_return;
    // The page may be destroyed while the action is awaited. The guard is checked before any
    // member is touched afterwards.
    QPointer<LoginPage> self(this);
    setBusy(true);
    bool failed = false;
    QString failure;
    try {
        co_await action();
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failed) {
        // Busy is cleared before leaving, so the page is left usable if it is shown again.
        setBusy(false);
        leave();
        co_return;
    }
    m_message->showMessage((signIn ? tr("Login failed: ") : tr("Error: ")) + failure);
    setBusy(false);
}

void LoginPage::leave() {
    PageStack* stack = PageStack::of(this);
    // A page that sits above another in a PageStack goes back through the stack. Otherwise closed
    // tells whoever opened it.
    if (stack && stack->indexOf(this) > 0) {
        stack->popTo(this);
        return;
    }
    emit closed();
}

void LoginPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const PageStack* stack = PageStack::of(this);
    // The back button shows only when there is somewhere to go: a page below in the stack, or,
    // outside a stack, something connected to closed.
    m_back->setVisible(stack ? stack->indexOf(this) > 0 : receivers(SIGNAL(closed())) > 0);
}

void LoginPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The logo is sized to the page width, but never wider than the column.
    m_logo->setAvailableWidth(std::min(event->size().width(), kColumnWidth));
}

void LoginPage::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        refresh();
    else if (event->type() == QEvent::PaletteChange && !m_applyingTheme && !testAttribute(Qt::WA_SetPalette))
        applyLightTheme();
    QWidget::changeEvent(event);
}

}  // namespace lumaplan
