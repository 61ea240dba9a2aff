#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

class QDBusConnection;
class QVariant;

namespace lumaplan {

// The desktop's own colour scheme, which the "system" theme mode shows: read at start and followed
// while the program runs, so that switching the desktop to dark turns a window in the system mode dark
// at once (and back).
//
// Qt 6.4 has no colour scheme of its own (QStyleHints::colorScheme came with 6.5), and once the
// program's theme has set the application palette the platform's palette can no longer be read. So:
//   - at start, the brightness of the platform's palette, read before the first theme (the fallback);
//   - on Linux desktops, the XDG desktop portal's "color-scheme" (namespace org.freedesktop.appearance,
//     the setting GNOME and Plasma change when the user switches), asked for at start and watched
//     through the portal's SettingChanged signal on the session bus;
//   - on Windows, AppsUseLightTheme of the user's Personalize key, read again whenever the window
//     system reports a theme change (QEvent::ThemeChange).
// A source that answers "no preference" (or nothing) leaves the fallback. UI thread only.
class SystemColorScheme final : public QObject {
    Q_OBJECT

public:
    // `paletteDark`: the platform palette's brightness, read before any theme was applied.
    explicit SystemColorScheme(bool paletteDark, QObject* parent = nullptr);
    ~SystemColorScheme() override;

    bool prefersDark() const;

    // The portal's "color-scheme" value: 1 prefers dark, 2 prefers light, anything else (0: no
    // preference) none.
    static std::optional<bool> darkFromPortalValue(std::uint32_t value);

    // Starts watching the portal on `bus` (the session bus by default, which start() uses) and asks
    // for its present value. Does nothing where the program is built without D-Bus.
    void watchPortal(const QDBusConnection& bus);
    // The real sources of this platform.
    void start();

signals:
    // The scheme in force changed (dark or light).
    void changed(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PortalSettingsListener;
    // A value of the portal's setting (the variant as it came, nested or not).
    void takePortalValue(const QVariant& value);
    void readWindowsSetting();
    void setSourceDark(std::optional<bool> dark);

    bool m_paletteDark;
    std::optional<bool> m_sourceDark;
};

}  // namespace lumaplan
