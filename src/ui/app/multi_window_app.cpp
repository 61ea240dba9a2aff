/*
 * Runs the settings window's start-up and page choice. The constructor shows a progress circle and
 * launches start() without waiting; start initialises the cloud client, reads the theme mode, then
 * builds the AuthProvider, the preference provider and AppLook, wires them so preferences follow
 * the signed-in user, and calls showPage. showPage swaps the circle for the settings home in a
 * PageStack or an "Unknown window type" label. _updateTheme applies, stores and forwards a theme
 * change.
 */
#include "ui/app/multi_window_app.h"

#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QStackedLayout>
#include <exception>

#include "cloud/auth_service.h"
#include "cloud/cloud_services.h"
#include "core/log.h"
#include "core/lumaplan_error.h"
#include "planner/ui_prefs_cache.h"
#include "state/auth_provider.h"
#include "state/ui_prefs_provider.h"
#include "storage/preferences.h"
#include "ui/app/app_look.h"
#include "ui/app/login_page.h"
#include "ui/settings/settings_home_page.h"
#include "ui/widgets/busy_circle.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/theme_access.h"

namespace lumaplan {

MultiWindowApp::Services MultiWindowApp::Services::defaults(const QString& plannerSocket) {
    Services services;
    // A missing cloud project throws; start() catches it and the window runs without sign-in.
    services.initCloud = []() -> QCoro::Task<> {
        AuthSession& session = CloudServices::instance().session();
        if (!session.isCloudConfigured())
            throw LumaplanError("no cloud project is configured");
        co_await session.restore();
    };
    services.settings = SettingsServices::defaults(plannerSocket);
    return services;
}

MultiWindowApp::MultiWindowApp(const QJsonObject& windowArguments, Services services, QWidget* parent)
    : QWidget(parent), m_windowArguments(windowArguments), m_services(std::move(services)) {
    setObjectName(QString::fromLatin1("multiWindowApp"));
    setWindowTitle(QString::fromLatin1("Settings - Lumaplan"));
    setGeometry(100, 100, 600, 700);
    // Only a JSON true sets the hint; the string "true" or the number 1 do not.
    if (m_windowArguments.value(QString::fromLatin1("alwaysOnTop")) == QJsonValue(true))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // Until the start has ended: a progress circle in the middle.
    auto* waiting = new QWidget(this);
    auto* circle = new BusyCircle(waiting, 28);
    circle->setColour(activeTheme().scheme.primary);
    auto* centre = new QGridLayout(waiting);
    centre->addWidget(circle, 0, 0, Qt::AlignCenter);
    m_stack->addWidget(waiting);
    // Made before start() because start reads the theme mode from it; the injected preferences win
    // over the process's own.
    m_themes = std::make_unique<ThemeService>(m_services.preferences ? *m_services.preferences
                                                                     : Preferences::instance());
    // The returned task is not kept: start runs to its first suspension, so the constructor
    // returns while the circle is still shown.
    start();
}

MultiWindowApp::~MultiWindowApp() {
    // The pages go before the providers they watch.
    while (QWidget* page = m_stack->count() ? m_stack->widget(0) : nullptr) {
        m_stack->removeWidget(page);
        delete page;
    }
}

bool MultiWindowApp::isSecondWindow(const QStringList& arguments) {
    // E.g. {"multi_window", "7", "{\"page\":\"settings\"}"} is a second window; windowArgumentsOf
    // reads the third entry.
    return !arguments.isEmpty() && arguments.first() == QString::fromLatin1("multi_window");
}

QJsonObject MultiWindowApp::windowArgumentsOf(const QStringList& arguments) {
    QString text;
    if (arguments.size() >= 3) {
        text = arguments.at(2);
    } else if (arguments.size() == 2) {
        text = arguments.at(1);
    }
    if (text.isEmpty())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Invalid JSON or an array gives empty arguments, and with no "page" the settings page is
    // shown.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

SettingsHomePage* MultiWindowApp::settingsHome() const {
    return m_home;
}

ThemeMode MultiWindowApp::themeMode() const {
    return m_look ? m_look->themeMode() : ThemeMode::System;
}

QCoro::Task<> MultiWindowApp::start() {
    // The window may be deleted while initCloud is suspended; after the await, members are touched
    // only when self is still set.
    QPointer<MultiWindowApp> self(this);
    bool ready = false;
    if (m_services.initCloud) {
        try {
            co_await m_services.initCloud();
            ready = true;
        } catch (const std::exception& e) {
            logLine(std::string("[MultiWindowApp] cloud client not initialised: ") + e.what());
        }
    }
    if (!self)
        co_return;
    m_cloudReady = ready;
    ThemeMode mode = ThemeMode::System;
    // A failure to read the theme mode stops the start here: the label covers the circle, no
    // providers are made and started() is never emitted.
    try {
        mode = m_themes->loadThemeMode();
    } catch (const std::exception& e) {
        auto* failure =
            new QLabel(tr("Couldn't initialise the cloud client: ") + QString::fromUtf8(e.what()), this);
        failure->setObjectName(QString::fromLatin1("startFailure"));
        failure->setAlignment(Qt::AlignCenter);
        failure->setWordWrap(true);
        m_stack->addWidget(failure);
        m_stack->setCurrentWidget(failure);
        co_return;
    }

    // The window's own sign-in state and interface preferences, following its user.
    m_auth = std::make_unique<AuthProvider>(m_cloudReady, nullptr);
    m_uiPrefs = m_services.uiPrefs;
    // Without an injected provider, one owned by this window is made.
    if (!m_uiPrefs)
        m_uiPrefs = new UiPrefsProvider(nullptr, this);
    m_look = std::make_unique<AppLook>(*this, mode, m_services.systemPrefersDark);
    if (m_services.systemScheme)
        m_look->followSystemScheme(*m_services.systemScheme);
    // Every preference change is reapplied to the look, and the title is set again.
    connect(m_uiPrefs, &UiPrefsProvider::changed, this, [this] {
        m_look->setPrefs(m_uiPrefs->prefs());
        setWindowTitle(QString::fromLatin1("Settings - Lumaplan"));
    });
    // Each call launches a rebinding that is not awaited; the provider is held by QPointer so a
    // deleted one is skipped, and the user is copied at call time.
    const auto bind = [this] {
        [](QPointer<UiPrefsProvider> prefs, std::optional<AuthUser> user) -> QCoro::Task<> {
            if (prefs)
                co_await prefs->setUser(std::move(user));
        }(m_uiPrefs, m_auth->user());
    };
    connect(m_auth.get(), &AuthProvider::changed, this, bind);
    // The current preferences are applied before binding starts, so the first page is built in
    // them; later loads arrive through changed.
    m_look->setPrefs(m_uiPrefs->prefs());
    bind();
    showPage();
    // Set before the signal so its receivers already see isStarted() true.
    m_started = true;
    emit started();
}

QCoro::Task<> MultiWindowApp::_updateTheme(ThemeMode mode) {
    // The look changes first so the switch is visible at once; storing and telling the main window
    // follow, and their failures are only logged.
    if (m_look)
        m_look->setThemeMode(mode);
    try {
        m_themes->saveThemeMode(mode);
    } catch (const std::exception& e) {
        logLine(std::string("[MultiWindowApp] saving the theme mode failed: ") + e.what());
    }
    if (!m_services.settings.callMainWindow)
        co_return;
    try {
        co_await m_services.settings.callMainWindow(QString::fromLatin1("themeChanged"),
                                                    QString::fromStdString(themeModeName(mode)));
    } catch (const std::exception& e) {
        logLine(std::string("[MultiWindowApp] the main window did not take the theme mode: ") + e.what());
    }
}

void MultiWindowApp::showPage() {
    const QJsonValue page = m_windowArguments.value(QString::fromLatin1("page"));
    // No "page" means settings; any other value, including a non-string one whose toString() is
    // empty, gives the unknown-window label.
    if (!page.isUndefined() && page.toString() != QLatin1String("settings")) {
        auto* unknown = new QLabel(tr("Unknown window type"), this);
        unknown->setObjectName(QString::fromLatin1("pageBody"));
        unknown->setAlignment(Qt::AlignCenter);
        m_stack->addWidget(unknown);
        m_stack->setCurrentWidget(unknown);
        return;
    }
    // A copy, completed only where the caller left the dark check or login page factory empty.
    SettingsServices settings = m_services.settings;
    if (!settings.systemPrefersDark)
        settings.systemPrefersDark = m_services.systemPrefersDark;
    if (!settings.loginPage)
        settings.loginPage = [this]() -> QWidget* { return new LoginPage(m_auth.get()); };
    SettingsHomePage::Arguments arguments;
    arguments.themeMode = m_look->themeMode();
    // The task _updateTheme returns is dropped, so the change runs without being awaited.
    arguments.onThemeChanged = [this](ThemeMode mode) { _updateTheme(mode); };
    arguments.loginEnabled = m_cloudReady;
    arguments.alwaysOnTop = m_windowArguments.value(QString::fromLatin1("alwaysOnTop")) == QJsonValue(true);
    m_pages = new PageStack(this);
    m_home = new SettingsHomePage(std::move(arguments), std::move(settings), m_auth.get(), m_uiPrefs);
    // m_home is a QPointer, so settingsHome() returns null once the page is destroyed.
    m_pages->push(m_home);
    m_stack->addWidget(m_pages);
    m_stack->setCurrentWidget(m_pages);
}

}  // namespace lumaplan
