/*
 * Roots the main window: it keeps AppLook in step with the preference provider, rebinds that
 * provider to each new signed-in user, and swaps the QStackedLayout between the PC link page
 * (nobody signed in) and a PageStack holding the planner home page. Sign-in changes drive
 * bindUiPrefsToUser then showScreenForUser; inter-window calls reach one handler that raises the
 * window, runs an extra named call, or passes to MainWindowCallHandler. AUTH lines go to a
 * process-wide sink.
 */
#include "ui/app/my_planner_app.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStackedLayout>
#include <cstdio>

#include "core/log.h"
#include "state/auth_provider.h"
#include "state/main_window_call_handler.h"
#include "state/ui_prefs_provider.h"
#include "state/window_call_server.h"
#include "ui/l10n/app_localizations.h"
#include "ui/widgets/page_stack.h"

namespace lumaplan {

namespace {

// A function-local static exists on first use and is shared by every instance in the process.
std::function<void(const std::string&)>& authLogSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

// With a sink set, lines go only to it; otherwise each line goes to standard output and is flushed
// at once for a reader of the pipe.
void printAuthLine(const std::string& line) {
    if (authLogSink()) {
        authLogSink()(line);
        return;
    }
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

void MyPlannerApp::setAuthLogSink(std::function<void(const std::string&)> sink) {
    authLogSink() = std::move(sink);
}

// m_look reads m_services in the initialiser list, which works because m_services is declared, and
// so constructed, before m_look.
MyPlannerApp::MyPlannerApp(Services services, QWidget* parent)
    : QWidget(parent),
      m_services(std::move(services)),
      m_look(*this, m_services.initialThemeMode, m_services.systemPrefersDark),
      m_uiPrefs(m_services.uiPrefs) {
    setObjectName(QStringLiteral("myPlannerApp"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    if (m_services.systemScheme)
        m_look.followSystemScheme(*m_services.systemScheme);

    // The fallback provider reads the environment's cache and clock and is parented to this
    // widget.
    if (!m_uiPrefs) {
        UiPrefsProvider::Options options;
        options.cache = UiPrefsCache(m_services.environment);
        options.clock = m_services.environment.clock;
        m_uiPrefs = new UiPrefsProvider(nullptr, std::move(options), this);
    }
    // The preferences follow the user: bound now and after every sign-in change, before the screen for
    // the new user is built, so that it opens in that user's look.
    connect(m_uiPrefs, &UiPrefsProvider::changed, this, &MyPlannerApp::applyUiPrefs);
    // The binding is started and the current preferences applied before the first screen is built.
    bindUiPrefsToUser();
    applyUiPrefs();
    // Without an AuthProvider the user is always absent, so only the PC link page is ever shown.
    if (m_services.auth)
        connect(m_services.auth, &AuthProvider::changed, this, [this] {
            bindUiPrefsToUser();
            showScreenForUser();
        });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MyPlannerApp::onApplicationStateChanged);
    _registerMultiWindowHandler();
    showScreenForUser();
}

MyPlannerApp::~MyPlannerApp() = default;

void MyPlannerApp::_handleThemeChange(const QString& mode) {
    m_look.setThemeMode(themeModeFromName(mode.toStdString()));
    // Without a theme service the mode is not stored; a storing failure is only logged and the new
    // look stays.
    if (m_services.themeService) {
        try {
            m_services.themeService->saveThemeMode(m_look.themeMode());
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
    // The provider tells its listeners several times while it binds: only a real change is redone.
    m_look.setPrefs(m_uiPrefs->prefs());
    // The title is set again on each change so it follows the language in the preferences.
    if (QWidget* top = window())
        top->setWindowTitle(AppLocalizations::appTitle());
}

void MyPlannerApp::_registerMultiWindowHandler() {
    if (!m_services.windowCalls)
        return;
    MainWindowCallHandler::Targets targets;
    // The handler is stored in the borrowed server, so it checks self before touching this widget.
    QPointer<MyPlannerApp> self(this);
    targets.setThemeMode = [self](const QString& mode) {
        if (self)
            self->_handleThemeChange(mode);
    };
    targets.uiPrefs = m_uiPrefs;
    if (m_services.pcLink)
        MainWindowCallHandler::usePcLinkHandlers(targets, m_services.pcLink);
    m_services.windowCalls->setHandler(
        [self, targets, more = m_services.moreCalls](
            QString method, QJsonValue args) -> QCoro::Task<std::optional<QJsonObject>> {
            // The raise call answers {"ok": true} even when the window is already gone.
            if (method == QLatin1String(kRaiseMethod)) {
                if (self)
                    raiseWindow(self->window());
                co_return QJsonObject{{QStringLiteral("ok"), true}};
            }
            // A name in moreCalls takes precedence over a MainWindowCallHandler method of the same
            // name.
            if (const auto call = more.find(method); call != more.end())
                co_return co_await call->second(std::move(method), std::move(args));
            co_return co_await MainWindowCallHandler::handle(targets, std::move(method), std::move(args));
        });
}

void MyPlannerApp::raiseWindow(QWidget* window) {
    if (!window)
        return;
    // Clears only the minimised bit, keeping maximised or full screen, and adds the active bit.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

void MyPlannerApp::showScreenForUser() {
    const std::optional<AuthUser> user = m_services.auth ? m_services.auth->user() : std::nullopt;
    if (!user) {
        if (m_homeStack) {
            // The home page and every page pushed over it (sharing) go.
            m_stack->removeWidget(m_homeStack);
            // deleteLater keeps these widgets alive until control returns to the event loop.
            m_homeStack->deleteLater();
            m_homeStack = nullptr;
            m_home = nullptr;
        }
        if (!m_link) {
            PcLinkActions actions = m_services.linkActions;
            // Re-running this shows the home page if someone has signed in meanwhile, else keeps
            // the link page.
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
        if (!hooks.openSharePage && m_services.makeSharePage) {
            hooks.openSharePage = [this] {
                // Pushes only while the home page is on top, so repeated presses never stack share
                // pages.
                if (m_homeStack && m_homeStack->top() == m_home)
                    m_homeStack->push(m_services.makeSharePage());
            };
        }
        m_homeStack = new PageStack(this);
        m_home = new PlannerHomePage(m_services.environment, std::move(hooks), m_homeStack);
        // The page's regions are filled before it is shown (showing lays a widget out at once).
        if (m_services.onHomePage)
            m_services.onHomePage(*m_home);
        m_homeStack->push(m_home);
        m_stack->addWidget(m_homeStack);
    }
    m_stack->setCurrentWidget(m_homeStack);
    emit screenChanged();
}

void MyPlannerApp::_logAuthState(const std::optional<AuthUser>& user) {
    const std::optional<std::string> uid = user ? std::optional<std::string>(user->uid) : std::nullopt;
    const bool anonymous = user ? user->isAnonymous : true;
    // E.g. a second call for uid "a", not anonymous, prints nothing; the first call always prints
    // because m_hasLogged starts false.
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
