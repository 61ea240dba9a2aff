#pragma once

#include <QImage>
#include <QString>
#include <optional>

namespace lumaplan {

// The current desktop wallpaper, for the overlay's backdrop when there is no snapshot. The paths come
// from the platform's backend (the desktop's settings); a path counts only when it names an existing,
// readable file whose content decodes as a picture (by content, so a file without an extension
// decodes too). The last path found and its picture are kept. UI thread only.
class DesktopWallpaperService {
public:
    // The wallpaper file's path, or none (a solid-colour desktop, a missing, unreadable or broken file).
    static std::optional<QString> getCurrentPath();
    // The picture of the file at `path`: the kept one for the path last found, else decoded now; none
    // when the path is not a usable file or does not decode.
    static std::optional<QImage> buildImageProvider(const QString& path);
    // Not blank after trimming and an existing, readable file.
    static bool isUsableFile(const QString& path);
    // Forgets the kept path and picture (tests).
    static void clearCache();
};

}  // namespace lumaplan
