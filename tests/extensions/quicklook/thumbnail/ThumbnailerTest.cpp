// The thumbnailer as the desktop's thumbnail cache runs it, by its entry's command line.
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

QString program() {
    return TestSession::buildDir() + QStringLiteral("/bin/braxen-thumbnailer");
}

// A real archive, made by the zip tool.
QString makeArchive(const QString& folder) {
    const QString text = folder + QStringLiteral("/readme.txt");
    QFile file(text);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("hello\n");
    file.close();
    const QString archive = folder + QStringLiteral("/my archive 100%.zip");
    EXPECT_EQ(QProcess::execute(QStringLiteral("zip"), {QStringLiteral("-qj"), archive, text}), 0);
    return archive;
}

int run(const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program(), arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// The arguments of the built entry's Exec line, with its field codes filled in.
QStringList entryArguments(int size, const QString& input, const QString& output) {
    QSettings entry(TestSession::buildDir() +
                        QStringLiteral("/extensions/quicklook/thumbnail/braxen.thumbnailer"),
                    QSettings::IniFormat);
    QStringList words =
        entry.value(QStringLiteral("Thumbnailer Entry/Exec")).toString().split(QLatin1Char(' '));
    EXPECT_EQ(words.value(0), QStringLiteral("braxen-thumbnailer"));
    words.removeFirst();
    for (QString& word : words) {
        if (word == QLatin1String("%s"))
            word = QString::number(size);
        else if (word == QLatin1String("%u"))
            word = QUrl::fromLocalFile(input).toString(QUrl::FullyEncoded);
        else if (word == QLatin1String("%o"))
            word = output;
    }
    return words;
}

TEST(Thumbnailer, WritesTheIconAtTheAskedSize) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("thumbs"));
    const QString archive = makeArchive(folder);
    for (const int size : {128, 256, 37}) {
        const QString output = folder + QStringLiteral("/thumb-%1.png").arg(size);
        ASSERT_EQ(run(entryArguments(size, archive, output)), 0) << size;
        const QImage image(output, "PNG");
        ASSERT_FALSE(image.isNull()) << size;
        EXPECT_EQ(image.size(), QSize(size, size));
        // The icon is drawn: its middle is not the transparent ground.
        EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 0) << size;
    }
}

// The desktop's sandbox shows the thumbnailer only a temporary folder of its own, which it removes
// afterwards, so the session's runtime folder is unset or missing there; anything else left in
// that folder stays behind for good.
TEST(Thumbnailer, LeavesNothingBesideItsOutputInTheSandbox) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("thumbs"));
    const QString archive = makeArchive(folder);
    // Unset, and set to a folder the sandbox does not show.
    const QStringList runtimeFolders = {QString(), folder + QStringLiteral("/gone/run")};
    for (const QString& runtimeFolder : runtimeFolders) {
        const QString sandbox = TestSession::instance().makeFolder(QStringLiteral("sandbox-tmp"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        if (runtimeFolder.isEmpty())
            environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), sandbox);
        ASSERT_EQ(run(entryArguments(128, archive, sandbox + QStringLiteral("/out.png")), environment), 0)
            << runtimeFolder.toStdString();
        const QStringList left =
            QDir(sandbox).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        EXPECT_EQ(left.join(QLatin1Char(' ')).toStdString(), "out.png") << runtimeFolder.toStdString();
    }
}

TEST(Thumbnailer, RefusesWhatItCannotDo) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("thumbs"));
    const QString archive = makeArchive(folder);
    const QString output = folder + QStringLiteral("/thumb.png");
    EXPECT_NE(run({QStringLiteral("-s"), QStringLiteral("0"), archive, output}), 0);
    EXPECT_NE(run({QStringLiteral("-s"), QStringLiteral("big"), archive, output}), 0);
    EXPECT_NE(run({QStringLiteral("-s"), QStringLiteral("64"), archive}), 0);
    EXPECT_NE(run({QStringLiteral("-s"), QStringLiteral("64"), archive,
                   folder + QStringLiteral("/missing/thumb.png")}),
              0);
    EXPECT_FALSE(QFileInfo::exists(output));
}

} // namespace
