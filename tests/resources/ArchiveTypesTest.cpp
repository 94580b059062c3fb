// One set of archive types: what the desktop entries offer, what the name test takes and what the
// engines read are the table's, so no file is offered to Braxen that Braxen then refuses.
#include "archive/QNFileControl.h"
#include "tests/archive/read/ArchiveTestSupport.h"
#include "tests/support/TestSession.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

using namespace archivetest;

namespace {

struct TableType {
    QString type;
    QStringList extensions, mimeTypes, uses;
};

std::vector<TableType> readTable() {
    QFile file(TestSession::sourceDir() + QStringLiteral("/resources/types/ArchiveTypes.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<TableType> types;
    const auto strings = [](const QJsonValue& value) {
        QStringList list;
        for (const QJsonValue& item : value.toArray())
            list << item.toString();
        return list;
    };
    for (const QJsonValue& value :
         QJsonDocument::fromJson(file.readAll()).object().value("types").toArray()) {
        const QJsonObject object = value.toObject();
        types.push_back({object.value("type").toString(), strings(object.value("extensions")),
                         strings(object.value("mime")), strings(object.value("uses"))});
    }
    EXPECT_GT(types.size(), 10u);
    return types;
}

/// The MimeType list of an entry that the build made, without URL schemes.
QStringList offeredTypes(const QString& builtFile) {
    QFile file(TestSession::buildDir() + QLatin1Char('/') + builtFile);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << builtFile.toStdString();
    QStringList types;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("MimeType="))
            for (const QString& type :
                 QString::fromUtf8(line.mid(9)).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (!type.startsWith(QLatin1String("x-scheme-handler/")))
                    types << type;
    EXPECT_FALSE(types.isEmpty()) << builtFile.toStdString();
    return types;
}

} // namespace

TEST(ArchiveTypes, TheDesktopIsOfferedWhatTheNameTestTakes) {
    const QStringList offered = offeredTypes(QStringLiteral("packaging/com.qn.Braxen.desktop"));
    const std::string all = offered.join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(offeredTypes(QStringLiteral("packaging/com.qn.BraxenPreview.desktop"))
                  .join(QLatin1Char(';'))
                  .toStdString(),
              all);
    EXPECT_EQ(offeredTypes(QStringLiteral("extensions/quicklook/thumbnail/braxen.thumbnailer"))
                  .join(QLatin1Char(';'))
                  .toStdString(),
              all);

    // Every name that the desktop's type database gives an offered type is one the name test
    // takes: the file manager offers Braxen by type, and Braxen then goes by the name.
    const QMimeDatabase database;
    for (const QString& name : offered) {
        SCOPED_TRACE(name.toStdString());
        const QMimeType type = database.mimeTypeForName(name);
        ASSERT_TRUE(type.isValid());
        EXPECT_FALSE(type.suffixes().isEmpty());
        for (const QString& suffix : type.suffixes())
            EXPECT_TRUE(QNFileControl::checkNameTypeForArchive(QStringLiteral("file.") + suffix))
                << "file." << suffix.toStdString();
    }
    // And every extension that the name test takes is of an offered type, but for volumes of a
    // set, which have no type of their own.
    const auto isOffered = [&](const QMimeType& type) {
        for (const QString& name : offered)
            if (type.inherits(name))
                return true;
        return false;
    };
    for (const TableType& type : readTable()) {
        if (!type.uses.contains(QLatin1String("name")))
            continue;
        for (const QString& extension : type.extensions) {
            const QString name =
                QStringLiteral("file.") + QString(extension).replace(QLatin1Char('#'), QLatin1Char('1'));
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(QNFileControl::checkNameTypeForArchive(name));
            EXPECT_TRUE(QNFileControl::checkNameTypeForArchive(name.toUpper()));
            if (type.uses.contains(QLatin1String("desktop"))) {
                EXPECT_TRUE(isOffered(database.mimeTypeForFile(name, QMimeDatabase::MatchExtension)));
            }
        }
    }
    // What the entries offered once and the library never took is neither offered nor taken.
    for (const char* name :
         {"a.deb", "a.rpm", "a.arj", "lib.a", "disk.dmg", "notes.txt", "setup.exe", "zip", ".zip"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QNFileControl::checkNameTypeForArchive(QString::fromLatin1(name)));
        EXPECT_FALSE(
            isOffered(database.mimeTypeForFile(QString::fromLatin1(name), QMimeDatabase::MatchExtension)));
    }
}

TEST(ArchiveTypes, TheEnginesReadEveryTypeOfTheTable) {
    struct Fixture {
        const char* made; // "%A" in the command, made in the folder above src/
        const char* command;
        const char* opened = nullptr; // the file opened, when it is not the one made
    };
    // a.txt is what each archive must give back; single compressed files hold it alone.
    const std::map<QString, Fixture> fixtures = {
        {"zip", {"t.zip", "zip -qr %A ."}},
        {"jar", {"t.jar", "zip -qr %A ."}},
        {"7z", {"t.7z", "7zz a -snl %A . > /dev/null"}},
        {"rar", {"t.rar", "python3 $BRAXEN_SOURCE_DIR/tests/archive/read/fixtures.py rar5 %A 1"}},
        {"tar", {"t.tar", "tar -cf %A ."}},
        {"tar.gz", {"t.tgz", "tar -czf %A ."}},
        {"gzip", {"a.txt.gz", "gzip -c a.txt > %A"}},
        {"tar.bz2", {"t.tbz2", "tar -cjf %A ."}},
        {"bzip2", {"a.txt.bz2", "bzip2 -c a.txt > %A"}},
        {"tar.xz", {"t.txz", "tar -cJf %A ."}},
        {"xz", {"a.txt.xz", "xz -c a.txt > %A"}},
        {"tar.zst", {"t.tzst", "tar --zstd -cf %A ."}},
        {"zstd", {"a.txt.zst", "zstd -qc a.txt > %A"}},
        {"tar.lzma", {"t.tlz", "bsdtar --lzma -cf %A ."}},
        {"lzma", {"a.txt.lzma", "xz --format=lzma -c a.txt > %A"}},
        {"tar.lz4", {"t.tar.lz4", "bsdtar --lz4 -cf %A ."}},
        {"lz4", {"a.txt.lz4", "lz4 -qc a.txt > %A"}},
        {"tar.lz", {"t.tar.lz", "bsdtar --lzip -cf %A ."}},
        {"lzip", {"a.txt.lz", "bsdtar --format=raw --lzip -cf %A a.txt"}},
        {"tar.Z", {"t.taz", "bsdtar -Zcf %A ."}},
        {"compress", {"a.txt.Z", "bsdtar --format=raw -Zcf %A a.txt"}},
        {"cpio", {"t.cpio", "bsdtar --format=newc -cf %A ."}},
        {"iso", {"t.iso", "bsdtar --format=iso9660 -cf %A ."}},
        {"cab", {"t.cab", "gcab -c -z %A a.txt sub/noise.bin"}},
        {"lzh", {"t.lzh", "python3 $BRAXEN_SOURCE_DIR/tests/archive/read/fixtures.py lzh %A ."}},
        {"xar", {"t.xar", "bsdtar --format=xar -cf %A ."}},
        {"first volume", {"t.7z", "7zz a -snl -v64k %A . > /dev/null", "t.7z.001"}},
        {"later volume", {"t.zip", "zip -qr -s 64k %A .", "t.z01"}},
    };
    // Bytes that no reader takes for a text format of its own.
    QByteArray payload;
    for (int i = 0; i < 4096; ++i)
        payload.append(char(i * 7 % 256));

    for (const TableType& type : readTable()) {
        SCOPED_TRACE(type.type.toStdString());
        const auto found = fixtures.find(type.type);
        ASSERT_NE(found, fixtures.end()) << "a type of the table that no fixture shows the engines to read";
        const Fixture& fixture = found->second;
        const QString dir = TestSession::instance().makeFolder(
            QString(type.type).replace(QLatin1Char(' '), QLatin1Char('-')));
        QDir().mkpath(dir + QStringLiteral("/src/sub"));
        QFile text(dir + QStringLiteral("/src/a.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(payload);
        text.close();
        // Enough to fill more than one volume of 64 KiB.
        ASSERT_TRUE(
            sh(dir + QStringLiteral("/src"), QStringLiteral("head -c 200000 /dev/urandom > sub/noise.bin")));
        QString command = QString::fromLatin1(fixture.command);
        command.replace(QStringLiteral("%A"), dir + QLatin1Char('/') + QLatin1String(fixture.made));
        command.replace(QStringLiteral("$BRAXEN_SOURCE_DIR"), TestSession::sourceDir());
        ASSERT_TRUE(sh(dir + QStringLiteral("/src"), command));

        const QString archive =
            dir + QLatin1Char('/') + QLatin1String(fixture.opened ? fixture.opened : fixture.made);
        EXPECT_TRUE(QNFileControl::checkNameTypeForArchive(archive));
        const QString out = dir + QStringLiteral("/out");
        QDir().mkpath(out);
        const Outcome outcome = extract({archive, out, {}, std::nullopt, false});
        ASSERT_TRUE(outcome.succeeded);
        ASSERT_TRUE(outcome.resultPath);
        // The rar fixture is written by hand, with files of its own.
        const QString wanted =
            type.type == QLatin1String("rar") ? QStringLiteral("top.txt") : QStringLiteral("a.txt");
        const QByteArray content = type.type == QLatin1String("rar") ? QByteArray("top\n") : payload;
        QString file = *outcome.resultPath;
        for (QDirIterator it(*outcome.resultPath, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            if (const QString path = it.next(); path.endsWith(QLatin1Char('/') + wanted))
                file = path;
        QFile result(file);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(result.readAll(), content);
    }
}
