/*
 * Checks the autostart entry that starts the helper when the user logs in. The tests switch it on
 * for small scripts made on the spot, then read the entry file back, have desktop-file-validate
 * judge it or let gio launch it. A launched script leaves its own path in the home folder, which
 * shows whether the path survived the quoting in the entry. Other tests cover how the helper is
 * found, which programs are refused and which keys count as switched off.
 */
#include "platform/core/LoginItem.h"

#include "platform/core/DesktopEntry.h"
#include "tests/platform/QtPrinters.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

using platform::LoginItem;

namespace {

// A stand-in for the helper: a script that records the path it was started by.
QString makeProgram(const QString& folder, const QString& name = QStringLiteral("DorvelHelper")) {
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The path goes to a .part file that is then renamed, so a test waiting for started-by never
    // reads it half written.
    file.write("#!/bin/sh\nprintf '%s' \"$0\" > \"$HOME/started-by.part\" && mv \"$HOME/started-by.part\" "
               "\"$HOME/started-by\"\n");
    file.close();
    // The execute bit is needed both to start the script and to have setEnabled accept it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // ASSERT returns from the function and so needs one that returns void; makeProgram returns a
    // path and has to use EXPECT.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QString key(const QString& name) {
    return platform::DesktopEntry::value(LoginItem::entryPath(), name);
}

} // namespace

TEST(LoginItem, SwitchingOnWritesAnAutostartEntryTheDesktopAcceptsAndSwitchingOffRemovesIt) {
    const QString home = TestSession::instance().home();
    EXPECT_EQ(LoginItem::entryPath(),
              home + QStringLiteral("/.config/autostart/com.qn.DorvelHelper.desktop"));
    EXPECT_FALSE(LoginItem::isEnabled());

    const QString program = makeProgram(TestSession::instance().makeFolder(QStringLiteral("libexec")));
    ASSERT_TRUE(LoginItem::setEnabled(true, program));
    EXPECT_TRUE(LoginItem::isEnabled());
    EXPECT_EQ(key(QStringLiteral("Exec")), program);
    EXPECT_EQ(key(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(key(QStringLiteral("X-GNOME-Autostart-enabled")), QStringLiteral("true"));
    EXPECT_EQ(key(QStringLiteral("Hidden")), QStringLiteral("false"));
    EXPECT_EQ(key(QStringLiteral("NoDisplay")), QStringLiteral("true"));

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {LoginItem::entryPath()});
    ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate did not run";
    // The output is read for the message only if this check fails, so on success it is still there
    // for the next check.
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    EXPECT_TRUE(validate.readAllStandardOutput().trimmed().isEmpty());

    // Switching on again, from another installation, points the entry at that one.
    const QString moved = makeProgram(TestSession::instance().makeFolder(QStringLiteral("elsewhere")));
    ASSERT_TRUE(LoginItem::setEnabled(true, moved));
    EXPECT_EQ(key(QStringLiteral("Exec")), moved);
    // Hidden files are listed too, because a leftover temporary file could have a name that starts
    // with a dot.
    EXPECT_TRUE(
        QDir(QFileInfo(LoginItem::entryPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size() ==
        1)
        << "the atomic replacement left a file behind";

    ASSERT_TRUE(LoginItem::setEnabled(false));
    EXPECT_FALSE(QFileInfo::exists(LoginItem::entryPath()));
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_TRUE(LoginItem::setEnabled(false)) << "switching off what is off succeeds";
}

// An installation finds its own helper: beside the program in a build tree, else in the library
// programs' folder of the same prefix, wherever that prefix was moved to.
TEST(LoginItem, TheHelperIsFoundBesideTheProgramElseBelowItsPrefix) {
    const QString prefix = TestSession::instance().makeFolder(QStringLiteral("prefix"));
    // The macro is a string literal that the compiler joins to the slash before it, giving the
    // program folder relative to the prefix.
    const QString bin = prefix + QStringLiteral("/" BRAXEN_BINDIR_FROM_PREFIX);
    QDir().mkpath(bin);
    const QString driver = bin + QStringLiteral("/braxen");
    // The helper is searched for from where the running program lies, so a copy of the driver is
    // placed in the made-up installation and asked from there.
    ASSERT_TRUE(
        QFile::copy(TestSession::buildDir() + QStringLiteral("/tests/braxen-loginitem-driver"), driver));
    // Starts the driver afresh each time, so the second answer reflects the helper added in
    // between.
    const auto found = [&driver] {
        QProcess run;
        run.start(driver, {});
        EXPECT_TRUE(run.waitForFinished(30000));
        return QString::fromUtf8(run.readAllStandardOutput());
    };

    const QString installed = makeProgram(prefix + QStringLiteral("/" BRAXEN_LIBEXECDIR_FROM_PREFIX));
    EXPECT_EQ(found(), installed);
    // The helper below the prefix is still in place, so this shows that the one beside the program
    // takes precedence.
    const QString beside = makeProgram(bin);
    EXPECT_EQ(found(), beside);
}

TEST(LoginItem, AProgramThatCannotBeStartedIsRefusedAndLeavesTheEntryAsItWas) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("refused"));
    const QString program = makeProgram(folder);
    ASSERT_TRUE(LoginItem::setEnabled(true, program));
    // The bytes of a working entry, which must be unchanged after each refusal.
    const QByteArray before = readFile(LoginItem::entryPath());

    const QString plain = folder + QStringLiteral("/not-executable");
    writeFile(plain, "#!/bin/sh\n");
    // This is a real, executable script, so the line break in its folder name is the one reason to
    // refuse it: an entry holds one key per line, and the path would spill into the next.
    const QString broken = makeProgram(folder + QStringLiteral("/line\nbreak"));
    // In order: no path, a bare name without a folder, a file that does not exist, one without the
    // execute bit, a folder, and the path with the line break.
    for (const QString& bad : QStringList{QString(), QStringLiteral("DorvelHelper"),
                                          folder + QStringLiteral("/missing"), plain, folder, broken}) {
        EXPECT_FALSE(LoginItem::setEnabled(true, bad)) << bad.toStdString();
        EXPECT_EQ(readFile(LoginItem::entryPath()), before) << bad.toStdString();
    }
}

TEST(LoginItem, TheDesktopsOwnSwitchesTurnTheEntryOff) {
    const QString path = LoginItem::entryPath();
    struct Case {
        const char* extra;
        bool enabled;
    };
    // Either switch alone turns the entry off. In the last case Hidden stands in the group of an
    // action, not in [Desktop Entry], so the entry stays on.
    for (const Case& c :
         {Case{"", true}, Case{"Hidden=true\n", false}, Case{"X-GNOME-Autostart-enabled=false\n", false},
          Case{"[Desktop Action x]\nHidden=true\n", true}}) {
        // The extra text is appended to the main group, so its keys belong there unless it opens a
        // group of its own.
        writeFile(path, QByteArray("[Desktop Entry]\nType=Application\nName=Braxen\nExec=/x\n") + c.extra);
        EXPECT_EQ(LoginItem::isEnabled(), c.enabled) << c.extra;
    }
}

// The session starts the entry by its own rules for the Exec value: a path with spaces, quotes
// or backslashes must reach it as the same one argument.
TEST(LoginItem, TheSessionStartsTheHelperAtPathsWithReservedCharacters) {
    const QString home = TestSession::instance().home();
    for (const QString& name : {QStringLiteral("plain"), QStringLiteral("with space"),
                                QStringLiteral("cost $HOME `x`"), QStringLiteral("say \"hi\" it's"),
                                QStringLiteral("back\\slash; & (more) #"), QStringLiteral("tilde ~ <>|*?")}) {
        // The odd name is given to the folder, and the script in it keeps its usual name, so the
        // reserved characters stand in the middle of the path.
        const QString program =
            makeProgram(TestSession::instance().makeFolder(QStringLiteral("p")) + QLatin1Char('/') + name);
        ASSERT_TRUE(LoginItem::setEnabled(true, program)) << name.toStdString();
        // Removes the mark of the previous round, which would otherwise end the wait below before
        // this script has run.
        QFile::remove(home + QStringLiteral("/started-by"));
        QProcess launch;
        launch.start(QStringLiteral("gio"), {QStringLiteral("launch"), LoginItem::entryPath()});
        ASSERT_TRUE(launch.waitForFinished(30000));
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
        QElapsedTimer timer;
        timer.start();
        // gio may return before the script has written its mark, so the test looks for it every 20
        // ms for up to ten seconds.
        while (!QFileInfo::exists(home + QStringLiteral("/started-by")) && timer.elapsed() < 10000)
            QThread::msleep(20);
        EXPECT_EQ(readFile(home + QStringLiteral("/started-by")).toStdString(), program.toStdString());
    }
}

// GLib looks for the program before it expands field codes, so no path with a percent starts
// there; the value still follows the format, which other sessions read.
TEST(LoginItem, PercentsAndBackslashesAreEscapedTwice) {
    struct Case {
        QString path;
        QString exec;
    };
    // A percent is doubled, as a single one would begin a field code: 100% becomes 100%%. A space
    // or a backslash puts the whole path in quotes. The backslash in a\b is doubled once for the
    // quotes and once more for the entry's string format, which makes four; the literal here shows
    // eight because C++ escapes them again.
    for (const Case& c : {Case{QStringLiteral("/opt/b/DorvelHelper"), QStringLiteral("/opt/b/DorvelHelper")},
                          Case{QStringLiteral("/opt/100%/h"), QStringLiteral("/opt/100%%/h")},
                          Case{QStringLiteral("/opt/%U x/h"), QStringLiteral("\"/opt/%%U x/h\"")},
                          Case{QStringLiteral("/opt/a\\b/h"), QStringLiteral("\"/opt/a\\\\\\\\b/h\"")}})
        EXPECT_EQ(platform::DesktopEntry::execArgument(c.path).toStdString(), c.exec.toStdString());
}
