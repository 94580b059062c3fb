#pragma once

#include "app/Preview/FileFilterOptions.h"

#include <QString>
#include <QStringList>

/// The fixed lists of lower-case extensions (no leading point) by which archive entries are
/// sorted into kinds. The lists share no element. Never instantiated.
struct LocalFileInformationGenerator {
    LocalFileInformationGenerator() = delete;

    /// Audio-like extensions followed by video ones; all of them count as video.
    static const QStringList& mediaExtensions();
    /// The only extensions of kind audio.
    static const QStringList& audioFormatExtensions();
    static const QStringList& imageExtensions();
    static const QStringList& documentExtensions();
};

/// Membership of a path's extension (after its last point, lower-cased) in the lists; an
/// empty extension is in no list.
struct FileProviderFileTypeProtocol {
    FileProviderFileTypeProtocol() = delete;

    static bool isImage(const QString& path);
    static bool isMedia(const QString& path);
    static bool isAudio(const QString& path);
    static bool isDocument(const QString& path);
};

/// The extension as the filter sees it: the part of the last path component after its last
/// point, lower-cased; empty when there is none.
QString filterExtension(const QString& path);

/// The kind of an entry by its name: media list → video, audio list → audio, image list →
/// image, document list → document, else others.
FileFilterOptions kindOption(const QString& relativePath);
