#pragma once

#include <QImage>
#include <QString>
#include <optional>

/// The thumbnail of every archive: the bundled archive icon, drawn at the size the desktop asks
/// for. The archive itself is never opened, so no archive can do harm here or make it slow.
class ThumbnailProvider {
public:
    ThumbnailProvider() = delete;

    /// The largest edge the desktop may ask for; larger requests are refused.
    static constexpr int maximumSize = 4096;

    /// The icon fitted into a square of `size` pixels, centred on a transparent ground;
    /// nothing for a size outside 1 to maximumSize or when the icon cannot be drawn.
    static std::optional<QImage> thumbnail(int size);

    /// Writes the thumbnail as a PNG, replacing the file only once it is whole. False when it
    /// cannot be drawn or written.
    static bool writeThumbnail(int size, const QString& outputPath);
};
