/*
 * Builds the archive that the preview's tests open, and gives them the means to wait for results
 * and to find entries. The source tree is written to disk first and then packed by the zip tool.
 */
#include "tests/app/Preview/PreviewFixture.h"

#include "app/Controls/NamedColor.h"
#include "tests/archive/read/ArchiveTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace previewtest {

namespace {

void write(const QString& path, const QByteArray& data) {
    // Drops the file name and makes the folders before it, as opening a file for writing makes
    // none.
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
}

} // namespace

QString makeArchive(const QString& folder, const QString& password) {
    const QString source = folder + QStringLiteral("/source");
    write(source + QStringLiteral("/top.txt"), "top\n");
    write(source + QStringLiteral("/<b>bold<br>.txt"), "bold\n");
    write(source + QStringLiteral("/song.mp3"), QByteArray(2048, 'm'));
    write(source + QStringLiteral("/docs/readme.txt"), "Read me first.\n");
    write(source + QStringLiteral("/docs/sub/deep.txt"), "deep\n");
    write(source + QStringLiteral("/a/x.txt"), "from a\n");
    write(source + QStringLiteral("/b/x.txt"), "from b\n");
    QImage picture(320, 200, QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 200));
    // The painter is a temporary that ends with this statement, so the drawing is complete before
    // the picture is saved.
    QPainter(&picture).fillRect(40, 40, 120, 80, QColor(240, 200, 40));
    picture.save(source + QStringLiteral("/docs/picture.png"));
    const QString archive = folder + QStringLiteral("/sample.zip");
    QStringList args{QStringLiteral("-r"), QStringLiteral("-q")};
    if (!password.isEmpty())
        args << QStringLiteral("-P") << password;
    // Packing "." from within the source folder keeps entry names relative to it.
    args << archive << QStringLiteral(".");
    archivetest::run(source, QStringLiteral("zip"), args);
    return archive;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // A time-out is no error here; the last check of `done` decides.
    while (!done() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QModelIndex find(const QAbstractItemModel& model, const QString& path) {
    QModelIndex at;
    // Goes down one level per name. Among equal names in a folder the last row wins.
    for (const QString& name : path.split(QLatin1Char('/'))) {
        QModelIndex next;
        for (int row = 0; row < model.rowCount(at); ++row)
            if (model.index(row, 0, at).data().toString() == name)
                next = model.index(row, 0, at);
        if (!next.isValid())
            return {};
        at = next;
    }
    return at;
}

} // namespace previewtest
