/*
 * Builds the tutorial pictures from screens already rendered to disk. Screens are loaded by name,
 * and two are composed over the home screen by dialogOver, which dims it and draws the dialog
 * centred with a shadow. The five results are then saved in order, and any that could not be made
 * are skipped.
 */
#include "tutorial_pictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <optional>

namespace lumaplan::screenshots {

namespace {

std::optional<QImage> load(const QString& shotsDir, const QString& name) {
    QImage image(QDir(shotsDir).filePath(name + QStringLiteral(".png")));
    // A missing file and an unreadable one both give a null image, so either is reported and
    // yields no value.
    if (image.isNull()) {
        std::fprintf(stderr, "tutorial: %s.png is missing in %s\n", qPrintable(name), qPrintable(shotsDir));
        return std::nullopt;
    }
    return image;
}

// A dialog floating in the middle of the dimmed backdrop, with rounded corners and a soft shadow.
QImage dialogOver(const QImage& backdrop, const QImage& dialog) {
    QImage picture = backdrop.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.fillRect(picture.rect(), QColor(0, 0, 0, 110));
    // Large dialogs are scaled to fit with a margin.
    const double fit =
        std::min({1.0, picture.height() * 0.86 / dialog.height(), picture.width() * 0.86 / dialog.width()});
    // Example: a 500 by 800 dialog over a 600 by 700 backdrop gives fit = min(1, 0.7525, 1.032) =
    // 0.7525 and a size of about 376 by 602; a small dialog keeps fit 1 and is never enlarged.
    const QSizeF size = QSizeF(dialog.size()) * fit;
    const QRectF box(QPointF((picture.width() - size.width()) / 2, (picture.height() - size.height()) / 2),
                     size);
    // Six low-alpha layers, widest first, each spreading 2 px less per step and shifted 6 px down,
    // pile up so the shadow is darkest next to the box and fades outward.
    for (int i = 6; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 14));
        p.drawRoundedRect(box.adjusted(-i * 2, -i * 2 + 6, i * 2, i * 2 + 6), 16 + i * 2, 16 + i * 2);
    }
    QPainterPath rounded;
    rounded.addRoundedRect(box, 16, 16);
    // Clipping to the rounded path before drawing cuts off the dialog's square corners.
    p.setClipPath(rounded);
    p.drawImage(box, dialog);
    return picture;
}

}  // namespace

int writeTutorialPictures(const QString& shotsDir, const QString& outDir) {
    QDir().mkpath(outDir);
    const std::optional<QImage> home = load(shotsDir, QStringLiteral("home-ko-light"));
    std::optional<QImage> pictures[5];
    // Slot index i is saved as tuto(i+1); the two composed slots need the home screen as backdrop
    // and stay empty without it.
    pictures[0] = home;
    if (home) {
        if (const auto weekly = load(shotsDir, QStringLiteral("weekly-dialog-ko-light")))
            pictures[1] = dialogOver(*home, *weekly);
        if (const auto picker = load(shotsDir, QStringLiteral("category-picker-ko-light")))
            pictures[2] = dialogOver(*home, *picker);
    }
    pictures[3] = load(shotsDir, QStringLiteral("pc-link-ko-light"));
    pictures[4] = load(shotsDir, QStringLiteral("home-ko-dark"));
    int written = 0;
    for (int i = 0; i < 5; ++i) {
        if (!pictures[i])
            continue;
        const QString file = QDir(outDir).filePath(QStringLiteral("tuto%1.png").arg(i + 1));
        // Converting to an opaque format drops the alpha channel before saving.
        if (pictures[i]->convertToFormat(QImage::Format_RGB32).save(file)) {
            std::printf("%s\n", qPrintable(file));
            ++written;
        } else {
            std::fprintf(stderr, "tutorial: cannot write %s\n", qPrintable(file));
        }
    }
    return written;
}

}  // namespace lumaplan::screenshots
