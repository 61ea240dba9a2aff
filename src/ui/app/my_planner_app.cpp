#include "ui/app/my_planner_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStackedLayout>
#include <cstdio>

#include "core/log.h"
#include "state/auth_provider.h"
#include "state/ui_prefs_provider.h"
#include "ui/l10n/app_localizations.h"
#include "ui/l10n/translation_installer.h"
#include "ui/theme/theme_applier.h"
#include "ui/theme/theme_builder.h"
#include "ui/theme/theme_presets.h"
#include "ui/widgets/cross_fade.h"

namespace lumaplan {

namespace {

std::function<void(const std::string&)>& authLogSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

void printAuthLine(const std::string& line) {
    if (authLogSink()) {
        authLogSink()(line);
        return;
    }
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

// The parts of the preferences that change the look (the update time does not).
bool sameTheme(const UiPrefs& a, const UiPrefs& b) {
    return a.fontFamily == b.fontFamily && a.themePresetId == b.themePresetId && a.textScale == b.textScale;
}

}  // namespace

void MyPlannerApp::setAuthLogSink(std::function<void(const std::string&)> sink) {
    authLogSink() = std::move(sink);
}

MyPlannerApp::MyPlannerApp(Services services, QWidget* parent)
    : QWidget(parent),
      m_services(std::move(services)),
      m_themeMode(m_services.initialThemeMode),
      m_uiPrefs(m_services.uiPrefs) {
    setObjectName(QStringLiteral("myPlannerApp"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    if (!m_uiPrefs) {
        UiPrefsProvider::Options options;
        options.cache = UiPrefsCache(m_services.environment);
        options.clock = m_services.environment.clock;
        m_uiPrefs = new UiPrefsProvider(nullptr, std::move(options), this);
    }
    // The preferences follow the user: bound now and after every sign-in change, before the screen for
    // the new user is built, so that it opens in that user's look.
    connect(m_uiPrefs, &UiPrefsProvider::changed, this, &MyPlannerApp::applyUiPrefs);
    bindUiPrefsToUser();
    applyUiPrefs();
    if (m_services.auth)
        connect(m_services.auth, &AuthProvider::changed, this, [this] {
            bindUiPrefsToUser();
            showScreenForUser();
        });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MyPlannerApp::onApplicationStateChanged);
    showScreenForUser();
}

MyPlannerApp::~MyPlannerApp() = default;

void MyPlannerApp::_handleThemeChange(const QString& mode) {
    m_themeMode = themeModeFromName(mode.toStdString());
    applyTheme();
    if (m_services.themeService) {
        try {
            m_services.themeService->saveThemeMode(m_themeMode);
        } catch (const std::exception& e) {
            logLine(std::string("[MyPlannerApp] saving the theme mode failed: ") + e.what());
        }
    }
}

void MyPlannerApp::bindUiPrefsToUser() {
    std::optional<AuthUser> user = m_services.auth ? m_services.auth->user() : std::nullopt;
    // Failures of the cloud part end inside the provider, which keeps what it loaded so far.
    [](QPointer<UiPrefsProvider> provider, std::optional<AuthUser> user) -> QCoro::Task<> {
        if (provider)
            co_await provider->setUser(std::move(user));
    }(m_uiPrefs, std::move(user));
}

void MyPlannerApp::applyUiPrefs() {
    const UiPrefs next = m_uiPrefs->prefs();
    const bool first = !m_prefsApplied;
    const bool languageChanged = first || next.localeTag != m_prefs.localeTag;
    const bool themeChanged = first || !sameTheme(next, m_prefs);
    m_prefs = next;
    m_prefsApplied = true;
    // The provider tells its listeners several times while it binds: only a real change is redone.
    if (languageChanged)
        if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
            m_language = TranslationInstaller::install(*app, QString::fromStdString(m_prefs.localeTag));
    // The language orders the CJK fonts of the theme too.
    if (themeChanged || languageChanged)
        applyTheme();
    if (QWidget* top = window())
        top->setWindowTitle(AppLocalizations::appTitle());
}

void MyPlannerApp::applyTheme() {
    const QString family = QString::fromStdString(m_prefs.fontFamily).trimmed();
    const std::optional<QString> fontFamily =
        family.isEmpty() ? std::nullopt : std::optional<QString>(family);
    const ThemePreset& preset = ThemePresets::byId(QString::fromStdString(m_prefs.themePresetId));
    bool dark = m_themeMode == ThemeMode::Dark;
    if (m_themeMode == ThemeMode::System)
        dark = m_services.systemPrefersDark && m_services.systemPrefersDark();
    const Theme theme = dark ? buildDarkTheme(fontFamily, &preset) : buildLightTheme(fontFamily, &preset);
    // The text scale is a fixed factor of every font size the theme sets, in place of the system's.
    const double scale = m_prefs.textScale > 0 ? m_prefs.textScale : 1.0;
    const QString look =
        QStringLiteral("%1|%2|%3|%4").arg(dark).arg(theme.presetId, theme.fontFamilies.join(',')).arg(scale);
    if (look == m_appliedLook)
        return;
    // A change of look on screen blends into the new one.
    if (!m_appliedLook.isEmpty())
        CrossFade::start(window(), kThemeChangeMs);
    m_appliedLook = look;
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        ThemeApplier::apply(*app, theme, scale);
    // Painted parts read the theme when they paint: repaint them.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->update();
}

void MyPlannerApp::showScreenForUser() {
    const std::optional<AuthUser> user = m_services.auth ? m_services.auth->user() : std::nullopt;
    if (!user) {
        if (m_home) {
            m_stack->removeWidget(m_home);
            m_home->deleteLater();
            m_home = nullptr;
        }
        if (!m_link) {
            PcLinkActions actions = m_services.linkActions;
            actions.showHome = [this] { showScreenForUser(); };
            m_link = new PcLinkPage(std::move(actions), this);
            m_stack->addWidget(m_link);
        }
        m_stack->setCurrentWidget(m_link);
        emit screenChanged();
        return;
    }
    _logAuthState(user);
    if (m_link) {
        m_stack->removeWidget(m_link);
        m_link->deleteLater();
        m_link = nullptr;
    }
    if (!m_home) {
        PlannerHomeHooks hooks = m_services.homeHooks;
        hooks.auth = m_services.auth;
        m_home = new PlannerHomePage(m_services.environment, std::move(hooks), this);
        m_stack->addWidget(m_home);
        if (m_services.onHomePage)
            m_services.onHomePage(*m_home);
    }
    m_stack->setCurrentWidget(m_home);
    emit screenChanged();
}

void MyPlannerApp::_logAuthState(const std::optional<AuthUser>& user) {
    const std::optional<std::string> uid = user ? std::optional<std::string>(user->uid) : std::nullopt;
    const bool anonymous = user ? user->isAnonymous : true;
    if (m_hasLogged && uid == m_lastLoggedUid && anonymous == m_lastLoggedAnonymous)
        return;
    m_hasLogged = true;
    m_lastLoggedUid = uid;
    m_lastLoggedAnonymous = anonymous;
    printAuthLine("AUTH uid = " + (user ? user->uid : std::string("null")));
    printAuthLine("AUTH isAnonymous = " +
                  (user ? std::string(user->isAnonymous ? "true" : "false") : "null"));
}

void MyPlannerApp::onApplicationStateChanged(Qt::ApplicationState state) {
    // Back in front: a full sync, not waited for. The frame is saved on deactivation by the keeper.
    if (state == Qt::ApplicationActive && m_services.homeHooks.syncAll)
        [](std::function<QCoro::Task<>()> sync) -> QCoro::Task<> {
            co_await sync();
        }(m_services.homeHooks.syncAll);
}

}  // namespace lumaplan
