/*
 * Bounds the compression level and volume size read from the settings, so a stray stored value
 * cannot get past the limits.
 */
#include "app/Prompts/CompressionOptions.h"

#include "app/Common/Settings/QNDefaults.h"

#include <algorithm>

int CompressionOptions::levelWithinRange(qint64 stored) {
    // Clamped while still 64 bits wide: 4294967301 gives 9, where casting first would wrap it to
    // 5.
    return static_cast<int>(std::clamp<qint64>(stored, minimumLevel, maximumLevel));
}

int CompressionOptions::storedLevel() {
    return levelWithinRange(QNDefaults::integer(QStringLiteral("CompressionLevel"), defaultLevel));
}

qint64 CompressionOptions::volumeSizeInBytes(bool split, qint64 megabytes) {
    if (!split)
        return 0;
    // Decimal megabytes, as the sizes of volumes are shown.
    return std::clamp(megabytes, minimumVolumeMegabytes, maximumVolumeMegabytes) * 1'000'000;
}

qint64 CompressionOptions::storedVolumeSize() {
    return volumeSizeInBytes(QNDefaults::boolean(QStringLiteral("SplitToVolumes"), false),
                             QNDefaults::integer(QStringLiteral("EachVolumeSize"), defaultVolumeMegabytes));
}
