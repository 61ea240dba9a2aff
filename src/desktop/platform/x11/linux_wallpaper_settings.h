#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumaplan {

// Where Linux desktops keep the wallpaper's file, read without changing anything:
//   - GNOME: `gsettings get org.gnome.desktop.background picture-uri` (and picture-uri-dark), asked
//     only on a GNOME session (XDG_CURRENT_DESKTOP) and only when the program is installed;
//   - XFCE: the "last-image" properties of xfce4-desktop.xml in the xfconf folder of the user's
//     configuration (XDG_CONFIG_HOME, else ~/.config);
//   - KDE Plasma: "Image=" of a wallpaper group in plasma-org.kde.plasma.desktop-appletsrc.
// The desktop named by XDG_CURRENT_DESKTOP is asked first. Paths are unchecked; file: URIs become
// local paths.
class LinuxWallpaperSettings {
public:
    static std::vector<std::string> candidates();

    // The readers, exposed for the tests: each takes the text as read and gives paths, best first.
    static std::vector<std::string> fromGsettingsOutput(std::string_view output);
    static std::vector<std::string> fromXfceDesktopXml(std::string_view xml);
    static std::vector<std::string> fromPlasmaAppletsrc(std::string_view text);
};

}  // namespace lumaplan
