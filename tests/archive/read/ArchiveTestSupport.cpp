/*
 * Builds inputs for the archive tests, runs one extraction to its end and turns what is on disk
 * into text by which two trees can be compared. The command helpers go through one process runner
 * that records a test failure itself, so callers need only stop on false. An extraction starts a
 * job, lets go of the wrapper, then pumps the event loop while the job's handlers fill a shared
 * record, which is returned as a copy. A scripted delegate meanwhile answers the job's questions
 * and counts them. That wait has to happen on the main thread with a QCoreApplication alive.
 */
#include "tests/archive/read/ArchiveTestSupport.h"

#include "tests/support/TestSession.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archivetest {

bool run(const QString& dir, const QString& program, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(dir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    // waitForFinished() is false both after 120 seconds and when the program could not start, and
    // exitCode() means something only after a normal exit, so the tests go in this order.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString() << ": "
                      << process.readAll().toStdString();
        return false;
    }
    return true;
}

bool sh(const QString& dir, const QString& command) {
    return run(dir, QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
}

bool fixture(const QString& dir, const QStringList& args) {
    return run(dir, QStringLiteral("python3"),
               QStringList{TestSession::sourceDir() + QStringLiteral("/tests/archive/read/fixtures.py")} +
                   args);
}

bool haveProgram(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Parent folders are made first because QFile creates only the file. The mode is set by chmod
// after closing, since the umask would otherwise have a say in it.
static void writeFile(const QString& path, const QByteArray& data, int mode = 0644) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

void makeSourceTree(const QString& dir) {
    QByteArray noise;
    quint32 x = 12345;
    // A fixed linear congruential generator, wrapping at 32 bits, gives the same bytes on each
    // run. Every third byte keeps only four bits, so the data packs to roughly five sixths, about
    // 250,000 of 300,000 bytes, and stays big enough to be split into volumes. The first step
    // gives x = 3554416254; shifted by 16 that is 54236, and i = 0 keeps its low four bits, 0x0c.
    for (int i = 0; i < 300000; ++i) {
        x = x * 1103515245u + 12345u;
        noise.append(char((x >> 16) & (i % 3 ? 0xff : 0x0f)));
    }
    writeFile(dir + QStringLiteral("/hello.txt"), "hello, world\n");
    writeFile(dir + QStringLiteral("/sub/noise.bin"), noise);
    writeFile(dir + QStringLiteral("/sub/deeper/text.txt"), QByteArray("line\n").repeated(5000));
    writeFile(dir + QStringLiteral("/sub/empty"), QByteArray());
    writeFile(dir + QStringLiteral("/run.sh"), "#!/bin/sh\necho hi\n", 0755);
    // The target is relative, so the link still works in an extracted copy. symlink() fails if the
    // name exists, so each tree needs a fresh folder.
    ASSERT_EQ(::symlink("hello.txt", QFile::encodeName(dir + QStringLiteral("/link")).constData()), 0);
}

std::map<QString, QString> describe(const QString& root, bool withModes) {
    std::map<QString, QString> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        struct stat info;
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        const QString mode = withModes ? QString::number(info.st_mode & 07777, 8) : QString();
        if (S_ISLNK(info.st_mode)) {
            out[relative] = QStringLiteral("l:") + QFile::symLinkTarget(path).section(QLatin1Char('/'), -1);
            char target[4096];
            // readlink() gives the target as stored, such as hello.txt, and adds no terminating
            // zero, so the length has to come from n.
            const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target);
            out[relative] = QStringLiteral("l:") + QString::fromUtf8(target, int(n));
        } else if (S_ISDIR(info.st_mode)) {
            out[relative] = QStringLiteral("d:") + mode;
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            out[relative] = QStringLiteral("f:") + mode + QLatin1Char(':') +
                            QString::fromLatin1(
                                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        }
    }
    return out;
}

QNPasswordAnswer ScriptedDelegate::unarchiverNeedPassword(QNLAWrapper&) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        askedOnMainThread = true;
    ++passwordQuestions;
    return QNPasswordAnswer::password(passwords.isEmpty() ? QString() : passwords.takeFirst());
}

bool ScriptedDelegate::unarchiverContinueWithError(QNLAWrapper&) {
    if (QThread::currentThread() == QCoreApplication::instance()->thread())
        askedOnMainThread = true;
    ++continueQuestions;
    return continueAnswer;
}

Outcome extract(const QNLAUnarchiveRequest& request, std::shared_ptr<QNLAWrapperDelegate> delegate,
                std::function<void(QNLAWrapper&)> whileRunning, int timeoutMs) {
    // Shared with the handlers, because after a timeout the job may still call them when this
    // function has returned.
    auto outcome = std::make_shared<Outcome>();
    {
        auto wrapper = QNLAWrapper::create();
        if (delegate)
            wrapper->setDelegate(delegate);
        QNLAUnarchiveHandlers handlers;
        handlers.progress = [outcome](double fraction, QNLAWrapper&) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                outcome->progressOnMainThread = false;
            outcome->progress.push_back(fraction);
        };
        handlers.compelete = [outcome](bool succeeded, bool cancelled, std::optional<QString> path,
                                       QNLABaseWrapper& base) {
            if (QThread::currentThread() != QCoreApplication::instance()->thread())
                outcome->progressOnMainThread = false;
            ++outcome->completions;
            outcome->completed = true;
            outcome->succeeded = succeeded;
            outcome->cancelled = cancelled;
            outcome->resultPath = path;
            outcome->pwd = base.inputPwdStruct();
            outcome->isVolumes = base.isVolumes();
            outcome->parseError = base.parseError();
        };
        wrapper->unarchiveFile(request, handlers);
        if (whileRunning)
            whileRunning(*wrapper);
        // The test lets go of the wrapper at once: the job keeps it alive.
    }
    QElapsedTimer timer;
    timer.start();
    while (!outcome->completed && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A second completion would arrive soon after the first.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Zero completions pass the second check, so a timeout is reported once.
    EXPECT_TRUE(outcome->completed) << "no completion for " << request.archivePath.toStdString();
    EXPECT_LE(outcome->completions, 1);
    return *outcome;
}

} // namespace archivetest
