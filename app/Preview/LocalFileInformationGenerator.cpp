/*
 * Entries are sorted into kinds by name alone; no file is opened. `kindOption` runs the four
 * membership tests in turn, each of which cuts the extension from the path with `filterExtension`
 * and looks it up in one fixed list. A name that matches no list falls through to others. Nothing
 * is kept between calls except the lists, which are built once.
 */
#include "app/Preview/LocalFileInformationGenerator.h"

namespace {

// The comparison is exact and case-sensitive. It works because `filterExtension` returns lower
// case without the point, so a list entry written as "MP4" or ".mp4" would never match.
bool inList(const QStringList& list, const QString& path) {
    const QString extension = filterExtension(path);
    return !extension.isEmpty() && list.contains(extension);
}

} // namespace

// Built on the first call and returned by reference, so callers share one list for the life of the
// program. The same holds for the three lists below.
const QStringList& LocalFileInformationGenerator::mediaExtensions() {
    static const QStringList list = {
        // audio-like
        u"dts"_qs,
        u"m3u"_qs,
        u"a52"_qs,
        u"oma"_qs,
        u"spx"_qs,
        u"mp1"_qs,
        u"ogg"_qs,
        u"xm"_qs,
        u"mod"_qs,
        u"mp2"_qs,
        u"mka"_qs,
        u"m4p"_qs,
        u"aif"_qs,
        u"amr"_qs,
        u"aob"_qs,
        u"ape"_qs,
        u"axa"_qs,
        u"it"_qs,
        u"m2a"_qs,
        u"mlp"_qs,
        u"mpa"_qs,
        u"mpc"_qs,
        u"oga"_qs,
        u"opus"_qs,
        u"rmi"_qs,
        u"s3m"_qs,
        u"tta"_qs,
        u"voc"_qs,
        u"vqf"_qs,
        u"wv"_qs,
        u"xa"_qs,
        // video
        u"gxf"_qs,
        u"m2v"_qs,
        u"m4v"_qs,
        u"mpeg1"_qs,
        u"mpeg2"_qs,
        u"mts"_qs,
        u"mxf"_qs,
        u"ogm"_qs,
        u"divx"_qs,
        u"dv"_qs,
        u"flv"_qs,
        u"m1v"_qs,
        u"m2t"_qs,
        u"m2ts"_qs,
        u"mkv"_qs,
        u"mov"_qs,
        u"mpeg4"_qs,
        u"ts"_qs,
        u"tts"_qs,
        u"vlc"_qs,
        u"vob"_qs,
        u"dat"_qs,
        u"bin"_qs,
        u"3g2"_qs,
        u"avi"_qs,
        u"mpeg"_qs,
        u"mpg"_qs,
        u"3gp"_qs,
        u"wmv"_qs,
        u"asf"_qs,
        u"mp4"_qs,
        u"3gp2"_qs,
        u"3gpp"_qs,
        u"amv"_qs,
        u"axv"_qs,
        u"f4v"_qs,
        u"gvi"_qs,
        u"m2p"_qs,
        u"mks"_qs,
        u"moov"_qs,
        u"mp2v"_qs,
        u"mpv"_qs,
        u"nsv"_qs,
        u"nuv"_qs,
        u"ogv"_qs,
        u"ogx"_qs,
        u"ps"_qs,
        u"qt"_qs,
        u"rec"_qs,
        u"rm"_qs,
        u"rmvb"_qs,
        u"tod"_qs,
        u"vro"_qs,
        u"webm"_qs,
        u"wm"_qs,
        u"wtv"_qs,
        u"xesc"_qs,
        u"wma"_qs,
    };
    return list;
}

// An extension added here must not also stand in the media list, which `kindOption` tests first:
// it would still come out as video. So "song.mp3" is audio, while "song.ogg" is video.
const QStringList& LocalFileInformationGenerator::audioFormatExtensions() {
    static const QStringList list = {u"mp3"_qs, u"m4a"_qs, u"aac"_qs,  u"flac"_qs, u"alac"_qs,
                                     u"ac3"_qs, u"wav"_qs, u"eac3"_qs, u"aifc"_qs, u"aiff"_qs};
    return list;
}

const QStringList& LocalFileInformationGenerator::imageExtensions() {
    static const QStringList list = {u"heic"_qs, u"jpg"_qs, u"jpeg"_qs, u"bmp"_qs, u"gif"_qs,
                                     u"png"_qs,  u"tif"_qs, u"tiff"_qs, u"ico"_qs};
    return list;
}

const QStringList& LocalFileInformationGenerator::documentExtensions() {
    static const QStringList list = {u"doc"_qs,  u"xls"_qs,  u"ppt"_qs,     u"docx"_qs,
                                     u"xlsx"_qs, u"pptx"_qs, u"numbers"_qs, u"pages"_qs,
                                     u"key"_qs,  u"rtf"_qs,  u"csv"_qs,     u"pdf"_qs};
    return list;
}

bool FileProviderFileTypeProtocol::isImage(const QString& path) {
    return inList(LocalFileInformationGenerator::imageExtensions(), path);
}

bool FileProviderFileTypeProtocol::isMedia(const QString& path) {
    return inList(LocalFileInformationGenerator::mediaExtensions(), path);
}

bool FileProviderFileTypeProtocol::isAudio(const QString& path) {
    return inList(LocalFileInformationGenerator::audioFormatExtensions(), path);
}

bool FileProviderFileTypeProtocol::isDocument(const QString& path) {
    return inList(LocalFileInformationGenerator::documentExtensions(), path);
}

QString filterExtension(const QString& path) {
    // Without a slash `lastIndexOf` gives -1, and adding 1 keeps the whole path. Cutting the
    // folders off first keeps their points out of the search: "v1.2/readme" has no extension. The
    // view points into `path` and copies nothing.
    const QStringView name = QStringView(path).mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // The last point counts, so "a.tar.gz" gives "gz" and ".profile" gives "profile".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    // A name ending in a point gives an empty string here, which `inList` treats like no
    // extension.
    return name.mid(dot + 1).toString().toLower();
}

// The first match wins. As the lists share no element, the order does not affect the result today,
// but it would decide for an extension entered twice. "docs/Report.PDF" becomes "pdf", fails the
// first three tests and is a document.
FileFilterOptions kindOption(const QString& relativePath) {
    if (FileProviderFileTypeProtocol::isMedia(relativePath))
        return FileFilterOptions::video;
    if (FileProviderFileTypeProtocol::isAudio(relativePath))
        return FileFilterOptions::audio;
    if (FileProviderFileTypeProtocol::isImage(relativePath))
        return FileFilterOptions::image;
    if (FileProviderFileTypeProtocol::isDocument(relativePath))
        return FileFilterOptions::document;
    return FileFilterOptions::others;
}
