/*
 * Follows FileIcons from a file name or MIME type to the pixels drawn, comparing rendered images
 * because icons themselves cannot be compared. The first two tests look at the bundled drawings:
 * the first needs a session without an icon theme, the second sets the drawings against one
 * another. The last test installs a small theme of flat colours and reads a pixel to see which
 * icon was picked. It changes the theme settings of QIcon, which are shared by the whole process,
 * so it stands after the test that needs no theme.
 */
#include "platform/gui/FileIcons.h"

#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <gtest/gtest.h>

using platform::FileIcons;
using platform::FileKind;

namespace {

struct KindCase {
    const char* name; // a file name, or a MIME type name where it holds a slash
    FileKind kind;
};

// One or more names of each kind; office files and scripts stand beside the archives and texts
// whose ancestors they share.
const KindCase kindCases[] = {
    {"inode/directory", FileKind::Folder},
    {"backup.zip", FileKind::Archive},
    {"backup.tar.gz", FileKind::Archive},
    {"backup.7z", FileKind::Archive},
    {"backup.rar", FileKind::Archive},
    {"disc.iso", FileKind::Archive},
    {"photo.png", FileKind::Image},
    {"photo.jpg", FileKind::Image},
    {"song.mp3", FileKind::Audio},
    {"clip.mp4", FileKind::Video},
    {"notes.txt", FileKind::Text},
    {"build.sh", FileKind::Executable},
    {"page.html", FileKind::Text},
    {"paper.pdf", FileKind::Document},
    {"report.docx", FileKind::Document},
    {"report.odt", FileKind::Document},
    {"setup.exe", FileKind::Executable},
    {"application/x-executable", FileKind::Executable},
    {"data.unknownextension", FileKind::Generic},
};

// The test that compares the drawings covers just the kinds listed here, so a kind added to
// FileKind has to be added by hand.
const FileKind allKinds[] = {FileKind::Folder,   FileKind::Archive,    FileKind::Image,
                             FileKind::Audio,    FileKind::Video,      FileKind::Text,
                             FileKind::Document, FileKind::Executable, FileKind::Generic};

// MatchExtension judges by the name alone, so none of the named files has to exist. Folders have
// no extension to go by, which is why "inode/directory" is looked up as a type name.
QMimeType typeOf(const char* name) {
    const QString text = QString::fromLatin1(name);
    QMimeDatabase db;
    return text.contains(u'/') ? db.mimeTypeForName(text)
                               : db.mimeTypeForFile(text, QMimeDatabase::MatchExtension);
}

// QImage equality takes the pixel format into account, so every rendering is brought to the same
// one. A pixmap can come out smaller than the size asked for; callers that care check the image
// size.
QImage render(const QIcon& icon, int size) {
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts a pixel as opaque when its alpha is above 128, each comparison adding 0 or 1. In a 16 by
// 16 image with 128 such pixels the share is 128 / 256 = 0.5.
double opaqueShare(const QImage& image) {
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 128;
    // A null image has no pixels to divide by; it gives 0.0, which fails the callers' check for
    // more than 0.3.
    return image.isNull() ? 0.0 : double(opaque) / (image.width() * image.height());
}

// The file is closed, and so flushed, when it goes out of scope, so its content is on disk once
// the helper returns.
void writeFile(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// With one colour over the whole area, a single pixel is enough to tell which file was drawn.
QByteArray square(const char* colour) {
    return QByteArray(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\"><rect width=\"16\" "
               "height=\"16\" fill=\"") +
           colour + "\"/></svg>";
}

} // namespace

TEST(FileIcons, EveryKindHasItsOwnDrawingWhenTheDesktopHasNoTheme) {
    // With a theme present, forMimeType could return the theme's icon, and the comparisons with
    // the bundled drawings would say nothing about the kinds.
    ASSERT_FALSE(QIcon::hasThemeIcon(QStringLiteral("folder"))) << "the test session has an icon theme";
    for (const KindCase& c : kindCases) {
        SCOPED_TRACE(c.name);
        const QMimeType type = typeOf(c.name);
        EXPECT_EQ(FileIcons::kindOf(type), c.kind);
        const QIcon icon = FileIcons::forMimeType(type);
        ASSERT_FALSE(icon.isNull());
        for (const int size : {16, 32}) {
            const QImage image = render(icon, size);
            EXPECT_EQ(image.size(), QSize(size, size));
            EXPECT_GT(opaqueShare(image), 0.3) << "at " << size << " px the icon is mostly transparent";
            // Comparing with the fallback of the expected kind shows that the right drawing was
            // used, not merely that some icon came back.
            EXPECT_EQ(image, render(FileIcons::fallbackIcon(c.kind), size)) << "not the drawing of its kind";
        }
    }
    // The shortcuts for folders and for file names must reach the same drawings as the way through
    // a MIME type.
    EXPECT_EQ(render(FileIcons::folder(), 32), render(FileIcons::fallbackIcon(FileKind::Folder), 32));
    EXPECT_EQ(render(FileIcons::forFileName(QStringLiteral("x.zip")), 32),
              render(FileIcons::fallbackIcon(FileKind::Archive), 32));
}

// The drawings side by side on light and dark, at the sizes lists and sheets use. Set
// BRAXEN_ICON_SHEET to a PNG path to keep the sheet for a look.
TEST(FileIcons, TheDrawingsDifferFromEachOtherAndShowOnLightAndDark) {
    const int sizes[] = {16, 32, 64};
    const int cell = 80;
    const int kinds = int(std::size(allKinds));
    // Nine kinds in cells of 80 px make 720 px across, and two bands of three sizes make 480 px
    // down. The image starts uninitialised; the fillRect of each row covers its full width, so no
    // stray pixels remain.
    QImage sheet(kinds * cell, 2 * int(std::size(sizes)) * cell, QImage::Format_ARGB32);
    QPainter painter(&sheet);
    for (int band = 0; band < 2; ++band) {
        const QColor background = band == 0 ? QColor(0xf5, 0xf5, 0xf5) : QColor(0x1e, 0x1f, 0x22);
        for (int row = 0; row < int(std::size(sizes)); ++row) {
            // Rows count on through the bands: the 64 px row of the dark band is (1 * 3 + 2) * 80
            // = 400 px down.
            const int y = (band * int(std::size(sizes)) + row) * cell;
            painter.fillRect(0, y, sheet.width(), cell, background);
            for (int k = 0; k < kinds; ++k) {
                const int size = sizes[row];
                // Centres the drawing in its cell: one of 16 px starts (80 - 16) / 2 = 32 px in.
                painter.drawImage(k * cell + (cell - size) / 2, y + (cell - size) / 2,
                                  render(FileIcons::fallbackIcon(allKinds[k]), size));
            }
        }
    }
    // Painting has to end before the sheet is saved.
    painter.end();
    if (const QString path = qEnvironmentVariable("BRAXEN_ICON_SHEET"); !path.isEmpty()) {
        EXPECT_TRUE(sheet.save(path));
    }

    for (int a = 0; a < kinds; ++a) {
        const QImage first = render(FileIcons::fallbackIcon(allKinds[a]), 32);
        EXPECT_GT(opaqueShare(first), 0.3) << FileIcons::fallbackResource(allKinds[a]).toStdString();
        // Starting at a + 1 compares each pair once and no drawing with itself, which makes 36
        // pairs for nine kinds.
        for (int b = a + 1; b < kinds; ++b)
            EXPECT_NE(first, render(FileIcons::fallbackIcon(allKinds[b]), 32))
                << FileIcons::fallbackResource(allKinds[a]).toStdString() << " and "
                << FileIcons::fallbackResource(allKinds[b]).toStdString();
    }
}

TEST(FileIcons, TheThemesIconWinsWhereTheThemeHasIt) {
    const QString theme = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                          QStringLiteral("/icons/braxen-test");
    // The folder's name, braxen-test, is what setThemeName takes below. The range from 8 to 512
    // lets the one scalable folder serve the 32 px renderings.
    writeFile(theme + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=Braxen Test\nDirectories=scalable/places\n\n"
              "[scalable/places]\nSize=16\nMinSize=8\nMaxSize=512\n"
              "Type=Scalable\n");
    writeFile(theme + QStringLiteral("/scalable/places/folder.svg"), square("#ff0000"));
    // Blue marks the generic package icon. The theme holds no icon specific to zip files, so
    // backup.zip must come out blue, and in the list of names below blue shows that the search
    // stopped before the red "folder".
    writeFile(theme + QStringLiteral("/scalable/places/package-x-generic.svg"), square("#0000ff"));
    // The offscreen platform names no icon folders; a desktop's platform theme names the XDG ones.
    QIcon::setThemeSearchPaths({QFileInfo(theme).absolutePath()});
    // The theme's files are already written at this point, so Qt can find index.theme when it
    // loads the theme by name.
    QIcon::setThemeName(QStringLiteral("braxen-test"));
    ASSERT_TRUE(QIcon::hasThemeIcon(QStringLiteral("folder")))
        << "the test theme was not found in " << QIcon::themeSearchPaths().join(u':').toStdString()
        << " theme " << QIcon::themeName().toStdString() << " fallback "
        << QIcon::fallbackThemeName().toStdString();

    // The pixel lies in the middle of the 32 px square. qRgb carries full alpha, so the comparison
    // also requires the icon to be opaque there.
    EXPECT_EQ(render(FileIcons::folder(), 32).pixel(16, 16), qRgb(255, 0, 0));
    EXPECT_EQ(render(FileIcons::forMimeType(typeOf("inode/directory")), 32).pixel(16, 16), qRgb(255, 0, 0));
    // The type's own icon is missing, its generic one is there.
    EXPECT_EQ(render(FileIcons::forFileName(QStringLiteral("backup.zip")), 32).pixel(16, 16),
              qRgb(0, 0, 255));
    // The first name the theme has wins over a later one.
    EXPECT_EQ(render(FileIcons::themed({QStringLiteral("folder-download"),
                                        QStringLiteral("package-x-generic"), QStringLiteral("folder")},
                                       FileKind::Folder),
                     32)
                  .pixel(16, 16),
              qRgb(0, 0, 255));
    // What the theme lacks still has the bundled drawing.
    EXPECT_EQ(render(FileIcons::forFileName(QStringLiteral("photo.png")), 32),
              render(FileIcons::fallbackIcon(FileKind::Image), 32));
}
