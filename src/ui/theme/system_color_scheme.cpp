/*
 * Tracks whether the desktop prefers a dark scheme by combining the palette brightness fixed at
 * construction with one live source value. The portal feeds that value through takePortalValue,
 * both from the SettingChanged listener and from the asynchronous Read reply. On Windows it is fed
 * through readWindowsSetting, at start and on each ThemeChange that the application-wide event
 * filter sees. setSourceDark emits changed only when the effective answer flips, so repeated or
 * equal reports stay silent. Until start() runs, prefersDark is just the palette brightness.
 */
#include "ui/theme/system_color_scheme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QVariant>

#if LUMAPLAN_WITH_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#endif

#include "core/log.h"

namespace lumaplan {

namespace {

#if LUMAPLAN_WITH_DBUS
// Service, object path and settings interface of the portal, plus the namespace and key of its
// colour-scheme setting; both the signal filter and the Read call use them.
constexpr const char* kPortalService = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
#endif

}  // namespace

#if LUMAPLAN_WITH_DBUS
// Receives the portal's SettingChanged signal: namespace, key and the value in a variant.
class PortalSettingsListener final : public QObject {
    Q_OBJECT

public:
    // The listener is a child of the scheme and is destroyed with it, so m_scheme stays valid for
    // the listener's whole life.
    explicit PortalSettingsListener(SystemColorScheme* scheme) : QObject(scheme), m_scheme(scheme) {}

public slots:
    // Signals with another argument count, namespace or key are ignored; only the appearance
    // colour-scheme change reaches the scheme.
    void settingChanged(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        if (args.size() == 3 && args[0].toString() == QLatin1String(kAppearance) &&
            args[1].toString() == QLatin1String(kColorScheme))
            m_scheme->takePortalValue(args[2]);
    }

private:
    SystemColorScheme* m_scheme;
};
#endif

SystemColorScheme::SystemColorScheme(bool paletteDark, QObject* parent)
    : QObject(parent), m_paletteDark(paletteDark) {}

SystemColorScheme::~SystemColorScheme() = default;

bool SystemColorScheme::prefersDark() const {
    // A source answer wins when there is one. With no source value, or after a source reports no
    // preference, the palette brightness from construction applies.
    return m_sourceDark.value_or(m_paletteDark);
}

std::optional<bool> SystemColorScheme::darkFromPortalValue(std::uint32_t value) {
    if (value == 1)
        return true;
    if (value == 2)
        return false;
    return std::nullopt;
}

void SystemColorScheme::setSourceDark(std::optional<bool> dark) {
    // Compares the effective answer before and after, not the raw source value. With paletteDark
    // true, going from nullopt to setSourceDark(true) emits nothing, while setSourceDark(false)
    // emits changed(false).
    const bool before = prefersDark();
    m_sourceDark = dark;
    if (prefersDark() != before) {
        logLine(std::string("[SystemColorScheme] the desktop turned ") + (prefersDark() ? "dark" : "light"));
        emit changed(prefersDark());
    }
}

void SystemColorScheme::takePortalValue(const QVariant& value) {
#if LUMAPLAN_WITH_DBUS
    // Read answers the value wrapped in a second variant; the signal gives it once.
    QVariant inner = value;
    // Peels QDBusVariant layers until the held value is no longer itself a QDBusVariant. This way
    // the doubly wrapped Read reply and the singly wrapped signal value end at the same plain
    // number.
    while (inner.canConvert<QDBusVariant>() && inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    bool ok = false;
    const uint number = inner.toUInt(&ok);
    // A value that does not convert to an unsigned integer counts as no preference, the same as 0,
    // and falls back to the palette brightness.
    setSourceDark(ok ? darkFromPortalValue(number) : std::nullopt);
#else
    Q_UNUSED(value);
#endif
}

void SystemColorScheme::watchPortal(const QDBusConnection& bus) {
#if LUMAPLAN_WITH_DBUS
    // Without a connected bus nothing is watched or read, and the current answer stays as it is.
    if (!bus.isConnected())
        return;
    // The listener is parented to this object and lives as long as the scheme.
    auto* listener = new PortalSettingsListener(this);
    // Whoever serves the portal's path and interface (only the portal does).
    QDBusConnection(bus).connect(QString(), QString::fromLatin1(kPortalPath),
                                 QString::fromLatin1(kSettingsInterface), QStringLiteral("SettingChanged"),
                                 listener, SLOT(settingChanged(QDBusMessage)));
    // The signal is connected before the Read goes out, so a change made while the Read is pending
    // still arrives.
    QDBusMessage read =
        QDBusMessage::createMethodCall(QString::fromLatin1(kPortalService), QString::fromLatin1(kPortalPath),
                                       QString::fromLatin1(kSettingsInterface), QStringLiteral("Read"));
    read << QString::fromLatin1(kAppearance) << QString::fromLatin1(kColorScheme);
    // The call is asynchronous with a 2000 ms timeout, so a missing or stalled portal does not
    // block the UI thread; the watcher is a child of this object.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // No portal, or one without the setting: the palette's brightness stays in force.
        if (!reply.isError())
            takePortalValue(QVariant::fromValue(reply.value()));
        // Uses deleteLater rather than delete because the watcher is the sender of the signal
        // being handled.
        call->deleteLater();
    });
#else
    Q_UNUSED(bus);
#endif
}

void SystemColorScheme::start() {
#if LUMAPLAN_WITH_DBUS
    watchPortal(QDBusConnection::sessionBus());
#endif
#ifdef Q_OS_WIN
    readWindowsSetting();
#endif
    // Filters the events of every object in the application, so a ThemeChange reaching any window
    // is seen. Off Windows, the readWindowsSetting call this leads to does nothing.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void SystemColorScheme::readWindowsSetting() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral(
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    // An AppsUseLightTheme of 0 means dark and any other number means light; for example, 1 gives
    // false. A missing value means no preference.
    setSourceDark(light.isValid() ? std::optional<bool>(light.toInt() == 0) : std::nullopt);
#endif
}

bool SystemColorScheme::eventFilter(QObject* watched, QEvent* event) {
    // The window system's word that the desktop's look changed, sent to each window.
    if (event->type() == QEvent::ThemeChange && watched->isWindowType())
        readWindowsSetting();
    // The event is passed on rather than consumed, so windows still handle their own theme change.
    return QObject::eventFilter(watched, event);
}

}  // namespace lumaplan

#if LUMAPLAN_WITH_DBUS
#include "system_color_scheme.moc"
#endif
