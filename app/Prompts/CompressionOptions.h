#pragma once

#include <QString>
#include <QtGlobal>

/// What the person chose in the compression sheet, and the rules that keep the stored
/// compression settings within what the archive library takes.
struct CompressionOptions {
    /// The archive to make: folder, name and ".zip"; the sheet may write into its folder.
    QString savePath;
    /// Empty for none.
    QString password;
    /// Always within minimumLevel...maximumLevel.
    int level = defaultLevel;

    /// The levels of the archive library: 0 stores, 9 packs tightest.
    static constexpr int minimumLevel = 0;
    static constexpr int maximumLevel = 9;
    static constexpr int defaultLevel = 5;
    /// The volume sizes the Compress tab offers, in decimal megabytes.
    static constexpr qint64 minimumVolumeMegabytes = 1;
    static constexpr qint64 maximumVolumeMegabytes = 10240;
    static constexpr qint64 defaultVolumeMegabytes = 512;

    /// A level as stored: out-of-range values go to the nearest end.
    static int levelWithinRange(qint64 stored);
    /// The stored "CompressionLevel" (a value of another kind reads as the default), in range.
    static int storedLevel();
    /// Bytes per volume: 0 (one file) unless splitting; else the megabytes, held to the
    /// offered range, × 1,000,000.
    static qint64 volumeSizeInBytes(bool split, qint64 megabytes);
    /// The volume size that "SplitToVolumes" and "EachVolumeSize" give now.
    static qint64 storedVolumeSize();
};
