/*
 * Finds the wallpaper file among the backend's candidates and decodes it with Qt's image reader,
 * keeping the last path found and its picture in one static cache. getCurrentPath fills the cache,
 * so a later buildImageProvider for that same path skips decoding; any other path is decoded on
 * each call and never cached.
 */
#include "desktop/desktop_wallpaper_service.h"

#include <QFileInfo>
#include <QImageReader>
#include <exception>
#include <string>

#include "core/log.h"
#include "desktop/desktop_platform.h"

namespace lumaplan {

namespace {

struct Cache {
    QString path;
    QImage image;
};

Cache& cache() {
    static Cache c;
    return c;
}

std::optional<QImage> decode(const QString& path) {
    QImageReader reader(path);
    // The format is decided from the content rather than the extension, and the reader applies the
    // image's transformation metadata, such as its orientation.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image;
}

}  // namespace

bool DesktopWallpaperService::isUsableFile(const QString& path) {
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QFileInfo info(trimmed);
    return info.exists() && info.isFile() && info.isReadable();
}

std::optional<QString> DesktopWallpaperService::getCurrentPath() {
    std::vector<std::string> candidates;
    try {
        candidates = DesktopPlatform::backend().wallpaperCandidates();
    } catch (const std::exception& e) {
        logLine(std::string("[DesktopWallpaperService] wallpaper lookup failed: ") + e.what());
        return std::nullopt;
    }
    for (const std::string& candidate : candidates) {
        const QString path = QString::fromStdString(candidate).trimmed();
        if (!isUsableFile(path))
            continue;
        if (path == cache().path && !cache().image.isNull())
            return path;
        // A candidate that exists but does not decode falls through to the next one; the cache
        // changes only after a successful decode.
        if (auto image = decode(path)) {
            cache() = {path, *image};
            return path;
        }
    }
    return std::nullopt;
}

std::optional<QImage> DesktopWallpaperService::buildImageProvider(const QString& path) {
    const QString trimmed = path.trimmed();
    if (!isUsableFile(trimmed))
        return std::nullopt;
    if (trimmed == cache().path && !cache().image.isNull())
        return cache().image;
    return decode(trimmed);
}

void DesktopWallpaperService::clearCache() {
    cache() = {};
}

}  // namespace lumaplan
