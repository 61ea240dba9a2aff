/*
 * Tests how the system colour scheme turns the desktop portal's color-scheme value into a dark or
 * light preference, and how windows follow it. The value mapping is checked in every build. With
 * D-Bus built in, the test starts its own dbus-daemon, serves a fake portal on one connection and
 * lets SystemColorScheme watch it over a second one, then drives changes through SettingChanged.
 * The portal is registered before watchPortal so the first Read finds it, and each step waits in
 * pumpUntil because replies and signals arrive through the event loop.
 */
#include "ui/theme/system_color_scheme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <functional>

#include "ui/app/app_look.h"
#include "ui/widgets/theme_access.h"

#if LUMAPLAN_WITH_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#endif

namespace lumaplan {
namespace {

// Runs the event loop in slices of up to 10 ms until the condition holds or 10 s have passed. It
// then asks the condition once more, so a result reached during the last slice still counts.
bool pumpUntil(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 10'000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// 1 means dark and 2 means light; 0 and any other number, such as 7, mean no preference and give
// nullopt.
TEST(SystemColorScheme, ThePortalsValueDecidesAndNoPreferenceLeavesThePalette) {
    EXPECT_EQ(SystemColorScheme::darkFromPortalValue(1), true);
    EXPECT_EQ(SystemColorScheme::darkFromPortalValue(2), false);
    EXPECT_EQ(SystemColorScheme::darkFromPortalValue(0), std::nullopt);
    EXPECT_EQ(SystemColorScheme::darkFromPortalValue(7), std::nullopt);
}

#if LUMAPLAN_WITH_DBUS

constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kInterface = "org.freedesktop.portal.Settings";

// A session bus of the test's own (dbus-daemon), gone with the test.
class PrivateBus {
public:
    // The address stays empty, so running() is false, when dbus-daemon is not on the path or
    // prints no address within 10 s. --nofork keeps the daemon a child of this process so kill()
    // can stop it, and --print-address=1 writes the address to standard output, where it is read
    // as the first line.
    PrivateBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_daemon.start(daemon, {"--session", "--nofork", "--print-address=1"});
        if (!m_daemon.waitForReadyRead(10'000))
            return;
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    // Drops every connection opened through connect() before the daemon goes away.
    ~PrivateBus() {
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    bool running() const { return !m_address.isEmpty(); }
    // Each connection needs a name of its own; the name is kept so the destructor can disconnect
    // it.
    QDBusConnection connect(const QString& name) {
        m_connections << name;
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

// The desktop portal's Settings interface as GNOME and Plasma serve it: Read answers the value
// wrapped in two variants, a change goes out as SettingChanged.
class FakePortal final : public QDBusVirtualObject {
public:
    explicit FakePortal(QDBusConnection bus) : m_bus(std::move(bus)) {}

    // True only when both the portal's well-known name and the object at kPath were taken.
    bool serve() {
        return m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
               m_bus.registerVirtualObject(QString::fromLatin1(kPath), this);
    }
    // Stores the value first, so a Read made after the signal answers the new value. The signal
    // carries the value in one variant, whereas Read answers it wrapped in two.
    void change(uint scheme) {
        m_scheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(
            QString::fromLatin1(kPath), QString::fromLatin1(kInterface), QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(scheme));
        m_bus.send(signal);
    }
    uint m_scheme = 0;

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.portal.Settings\">"
            "<method name=\"Read\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
            "<arg type=\"v\" direction=\"out\"/></method>"
            "<signal name=\"SettingChanged\"><arg type=\"s\"/><arg type=\"s\"/><arg type=\"v\"/></signal>"
            "</interface>");
    }
    // Answers only a Read of org.freedesktop.appearance / color-scheme, with m_scheme wrapped in a
    // variant inside a variant; every other call gets a NotFound error. It returns true in every
    // case, so no message is left unanswered.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QList<QVariant> args = message.arguments();
        if (message.member() == QLatin1String("Read") && args.size() == 2 &&
            args[0].toString() == QLatin1String("org.freedesktop.appearance") &&
            args[1].toString() == QLatin1String("color-scheme")) {
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(m_scheme))))));
        } else {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                     QStringLiteral("Requested setting not found")));
        }
        return true;
    }

private:
    QDBusConnection m_bus;
};

// The system mode follows the desktop while the program runs: the portal's value at start, then each
// change it announces, dark to light and back; "no preference" gives the palette's brightness again.
// A window in the system mode is re-themed at once; one in a fixed mode is not.
TEST(SystemColorScheme, TheSystemModeFollowsTheDesktopsSchemeWhileRunning) {
    PrivateBus bus;
    if (!bus.running())
        GTEST_SKIP() << "dbus-daemon is not installed";
    FakePortal portal(bus.connect(QStringLiteral("portal")));
    // 1 is dark. It is set before serve() so that the very first Read already answers dark.
    portal.m_scheme = 1;
    ASSERT_TRUE(portal.serve());

    SystemColorScheme scheme(false);
    std::vector<bool> told;
    QObject::connect(&scheme, &SystemColorScheme::changed, [&told](bool dark) { told.push_back(dark); });
    QWidget systemWindow;
    AppLook followsSystem(systemWindow, ThemeMode::System, [&scheme] { return scheme.prefersDark(); });
    followsSystem.followSystemScheme(scheme);
    followsSystem.setPrefs(UiPrefs{});
    ASSERT_FALSE(activeTheme().isDark());

    // The first Read is asynchronous, so the dark preference appears only after the event loop has
    // run.
    scheme.watchPortal(bus.connect(QStringLiteral("planner")));
    ASSERT_TRUE(pumpUntil([&] { return scheme.prefersDark(); })) << "the portal's dark at start";
    EXPECT_TRUE(activeTheme().isDark());

    portal.change(2);
    ASSERT_TRUE(pumpUntil([&] { return !scheme.prefersDark(); }));
    EXPECT_FALSE(activeTheme().isDark());
    portal.change(1);
    ASSERT_TRUE(pumpUntil([&] { return scheme.prefersDark(); }));
    EXPECT_TRUE(activeTheme().isDark());
    portal.change(0);  // no preference: the palette's light
    ASSERT_TRUE(pumpUntil([&] { return !scheme.prefersDark(); }));
    // One emission per switch: dark at start, then light, then dark, then the light that no
    // preference gives.
    EXPECT_EQ(told, (std::vector<bool>{true, false, true, false}));

    // A window in a fixed mode keeps its theme whatever the desktop does.
    QWidget fixedWindow;
    AppLook fixed(fixedWindow, ThemeMode::Light, [&scheme] { return scheme.prefersDark(); });
    fixed.followSystemScheme(scheme);
    fixed.setPrefs(UiPrefs{});
    // With both windows now in Light mode, the dark announcement below still reaches the scheme,
    // but the active theme stays light.
    followsSystem.setThemeMode(ThemeMode::Light);
    portal.change(1);
    ASSERT_TRUE(pumpUntil([&] { return scheme.prefersDark(); }));
    EXPECT_FALSE(activeTheme().isDark());
}

#endif

}  // namespace
}  // namespace lumaplan
