/*
 * Checks how LinuxWallpaperSettings turns three kinds of desktop settings text into lists of local
 * paths. The three are gsettings output, the Xfce desktop XML and the Plasma appletsrc file, and
 * malformed or unusable input gives an empty list.
 */
#include "desktop/platform/x11/linux_wallpaper_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lumaplan {
namespace {

using Paths = std::vector<std::string>;

TEST(LinuxWallpaperSettingsTest, GsettingsValuesBecomeLocalPaths) {
    EXPECT_EQ(
        LinuxWallpaperSettings::fromGsettingsOutput(
            "'file:///usr/share/backgrounds/gnome/blobs-d.svg'\n'file:///home/u/My%20Pictures/a.jpg'\n"),
        (Paths{"/usr/share/backgrounds/gnome/blobs-d.svg", "/home/u/My Pictures/a.jpg"}));
    // An empty value, a non-file URI and an unquoted line are all dropped.
    EXPECT_EQ(LinuxWallpaperSettings::fromGsettingsOutput("''\n'https://example.invalid/a.jpg'\nnothing"),
              Paths{});
    // Quoted plain paths are kept as given, and a repeated one appears only once.
    EXPECT_EQ(LinuxWallpaperSettings::fromGsettingsOutput("'/plain/path.png'\n'/plain/path.png'"),
              Paths{"/plain/path.png"});
}

TEST(LinuxWallpaperSettingsTest, XfceLastImagesInOrder) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-desktop" version="1.0">
  <property name="backdrop" type="empty">
    <property name="screen0" type="empty">
      <property name="monitorscreen" type="empty">
        <property name="workspace0" type="empty">
          <property name="color-style" type="int" value="0"/>
          <property name="last-image" type="string" value="/home/u/Pictures/lake &amp; hills.jpg"/>
        </property>
        <property name="workspace1" type="empty">
          <property name="last-image" type="string" value="relative.jpg"/>
          <property name="last-image" type="string" value="/usr/share/backgrounds/xfce/xfce-blue.jpg"/>
        </property>
      </property>
    </property>
  </property>
</channel>)";
    // Only last-image values that are absolute paths are taken, in document order, with entities
    // such as &amp; decoded. relative.jpg is dropped.
    EXPECT_EQ(LinuxWallpaperSettings::fromXfceDesktopXml(xml),
              (Paths{"/home/u/Pictures/lake & hills.jpg", "/usr/share/backgrounds/xfce/xfce-blue.jpg"}));
    // Truncated XML gives nothing rather than a partial list.
    EXPECT_EQ(LinuxWallpaperSettings::fromXfceDesktopXml("<channel><property name=\"last-image\""), Paths{});
}

TEST(LinuxWallpaperSettingsTest, PlasmaImageOfAWallpaperGroupOnly) {
    const char* text =
        "[Containments][1][General]\nImage=file:///not/the/wallpaper.png\n\n"
        "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file:///home/u/wall.png\n"
        "SlidePaths=/usr/share/wallpapers/\n";
    EXPECT_EQ(LinuxWallpaperSettings::fromPlasmaAppletsrc(text), Paths{"/home/u/wall.png"});
    EXPECT_EQ(LinuxWallpaperSettings::fromPlasmaAppletsrc(""), Paths{});
}

}  // namespace
}  // namespace lumaplan
