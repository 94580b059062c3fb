/*
 * Renders the bundled SVG icon into a square image and saves it as a PNG. writeThumbnail draws
 * first through thumbnail, so a refused size or an unusable icon ends before any file is opened.
 */
#include "extensions/quicklook/thumbnail/ThumbnailProvider.h"

#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

std::optional<QImage> ThumbnailProvider::thumbnail(int size) {
    if (size < 1 || size > maximumSize)
        return std::nullopt;
    QSvgRenderer renderer(QStringLiteral(":/images/archive_icon.svg"));
    if (!renderer.isValid())
        return std::nullopt;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised pixels.
    image.fill(Qt::transparent);
    // Fitted, not stretched: an icon that is not square keeps its shape.
    QSizeF drawn = renderer.defaultSize().isEmpty() ? QSizeF(size, size) : QSizeF(renderer.defaultSize());
    // With size 256, a 100 by 50 icon becomes 256 by 128 and is drawn at (0, 64).
    drawn.scale(size, size, Qt::KeepAspectRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter,
                    QRectF(QPointF((size - drawn.width()) / 2, (size - drawn.height()) / 2), drawn));
    painter.end();
    return image;
}

bool ThumbnailProvider::writeThumbnail(int size, const QString& outputPath) {
    const std::optional<QImage> image = thumbnail(size);
    if (!image || outputPath.isEmpty())
        return false;
    // Leaving before commit discards the temporary file and keeps an existing output.
    QSaveFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly) || !image->save(&file, "PNG"))
        return false;
    return file.commit();
}
