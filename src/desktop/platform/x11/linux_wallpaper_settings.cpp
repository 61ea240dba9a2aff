/*
 * Collects wallpaper file paths from the settings of GNOME, XFCE and KDE Plasma without changing
 * those settings. Each desktop has a reader that fetches the raw text (gsettings output, or a
 * configuration file under XDG_CONFIG_HOME or ~/.config) and a parser that turns that text into
 * paths. Every parser passes values through localPath and addUnique, so only absolute local paths
 * come out, each once, in the order they were found. candidates picks the readers' order from
 * XDG_CURRENT_DESKTOP and merges their results, again without duplicates.
 */
#include "desktop/platform/x11/linux_wallpaper_settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

namespace lumaplan {

namespace {

// A setting's value as a local path: file: URIs decoded, plain absolute paths kept, anything else
// (other schemes, relative paths, nothing) dropped.
std::optional<std::string> localPath(QString value) {
    value = value.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    if (value.startsWith(QLatin1String("file:"))) {
        const QUrl url(value);
        if (!url.isLocalFile())
            return std::nullopt;
        value = url.toLocalFile();
    }
    if (!QDir::isAbsolutePath(value))
        return std::nullopt;
    return value.toStdString();
}

// The first occurrence keeps its place, so earlier sources rank higher; an empty optional adds
// nothing.
void addUnique(std::vector<std::string>& out, std::optional<std::string> path) {
    if (path && std::find(out.begin(), out.end(), *path) == out.end())
        out.push_back(*path);
}

QString configHome() {
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    // An empty or relative XDG_CONFIG_HOME is ignored and ~/.config is used instead, as the XDG
    // base-directory rules say.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        return QString::fromLocal8Bit(xdg);
    return QDir::homePath() + QStringLiteral("/.config");
}

std::string readSmallFile(const QString& path) {
    QFile file(path);
    // A file that is missing or cannot be read gives an empty text, from which every parser gets
    // no paths.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A settings file of more than a few megabytes is not one of these.
    return file.read(4 * 1024 * 1024).toStdString();
}

std::vector<std::string> gnome() {
    // Without gsettings on the PATH, GNOME gives no candidates and no process is started.
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return {};
    std::string output;
    // The dark picture is asked first, so it ranks ahead of the light one.
    for (const char* key : {"picture-uri-dark", "picture-uri"}) {
        QProcess process;
        process.start(program, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                                QString::fromLatin1(key)});
        // Each query waits at most 2 s; a query that hangs is killed, given 500 ms to exit, and
        // its key is skipped.
        if (!process.waitForFinished(2000)) {
            process.kill();
            process.waitForFinished(500);
            continue;
        }
        // A newline is added after each output, so each value sits on a line of its own for the
        // parser.
        output += process.readAllStandardOutput().toStdString() + "\n";
    }
    return LinuxWallpaperSettings::fromGsettingsOutput(output);
}

std::vector<std::string> xfce() {
    return LinuxWallpaperSettings::fromXfceDesktopXml(
        readSmallFile(configHome() + QStringLiteral("/xfce4/xfconf/xfce-perchannel-xml/xfce4-desktop.xml")));
}

std::vector<std::string> plasma() {
    return LinuxWallpaperSettings::fromPlasmaAppletsrc(
        readSmallFile(configHome() + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc")));
}

}  // namespace

std::vector<std::string> LinuxWallpaperSettings::fromGsettingsOutput(std::string_view output) {
    std::vector<std::string> out;
    // Each line is parsed on its own; error text and empty lines are dropped by localPath.
    for (const QString& line : QString::fromUtf8(output.data(), qsizetype(output.size())).split(u'\n')) {
        QString value = line.trimmed();
        // gsettings prints a GVariant string: 'file:///…' (quotes inside are escaped, rare in paths).
        if (value.size() >= 2 && value.front() == u'\'' && value.back() == u'\'')
            value = value.mid(1, value.size() - 2);
        addUnique(out, localPath(value));
    }
    return out;
}

std::vector<std::string> LinuxWallpaperSettings::fromXfceDesktopXml(std::string_view xml) {
    std::vector<std::string> out;
    QXmlStreamReader reader(QByteArray(xml.data(), qsizetype(xml.size())));
    while (!reader.atEnd()) {
        // Only start elements named property count, at any depth; the loop also ends at the first
        // XML error, because atEnd is then true.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("property"))
            continue;
        const auto attributes = reader.attributes();
        const auto name = attributes.value(QLatin1String("name"));
        // Each matching property counts, in document order, so several monitors or workspaces can
        // give several paths.
        if (name == QLatin1String("last-image") || name == QLatin1String("image-path"))
            addUnique(out, localPath(attributes.value(QLatin1String("value")).toString()));
    }
    return out;
}

std::vector<std::string> LinuxWallpaperSettings::fromPlasmaAppletsrc(std::string_view text) {
    std::vector<std::string> out;
    bool inWallpaper = false;
    for (const QString& raw : QString::fromUtf8(text.data(), qsizetype(text.size())).split(u'\n')) {
        const QString line = raw.trimmed();
        // Every group header sets the flag again; only a header containing that exact sequence
        // turns it on, for example "[Containments][1][Wallpaper][org.kde.image][General]".
        if (line.startsWith(u'[')) {
            inWallpaper = line.contains(QLatin1String("[Wallpaper][org.kde.image][General]"));
            continue;
        }
        // mid(6) skips the six characters of "Image=".
        if (inWallpaper && line.startsWith(QLatin1String("Image=")))
            addUnique(out, localPath(line.mid(6)));
    }
    return out;
}

std::vector<std::string> LinuxWallpaperSettings::candidates() {
    const QString desktop = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).toUpper();
    // A contains check also matches combined names such as "ubuntu:GNOME". GNOME asks all three
    // readers, KDE asks Plasma then XFCE, and any other desktop asks XFCE then Plasma.
    std::vector<std::vector<std::string> (*)()> order;
    if (desktop.contains(QLatin1String("GNOME")))
        order = {gnome, xfce, plasma};
    else if (desktop.contains(QLatin1String("KDE")))
        order = {plasma, xfce};
    else
        order = {xfce, plasma};
    std::vector<std::string> out;
    // Merging in this order keeps each path at its first, highest-ranked place.
    for (auto reader : order)
        for (auto& path : reader())
            addUnique(out, std::move(path));
    return out;
}

}  // namespace lumaplan
