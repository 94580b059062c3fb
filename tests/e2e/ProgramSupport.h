#pragma once

// What the tests of the built program share: the program, its environment on a virtual X
// server of the test's own, and looking for windows on it as the desktop would.
#include "tests/support/TestSession.h"
#include "tests/support/VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>
#include <functional>

namespace e2e {

inline QString program() {
    return TestSession::buildDir() + QStringLiteral("/bin/braxen");
}

using ::VirtualDisplay;

inline QProcessEnvironment environmentFor(const QString& display) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return environment;
}

// The ids of the visible windows whose name matches, by default the main window's.
inline QString findWindow(const QString& display, const QString& name = QStringLiteral("^Braxen$")) {
    QProcess search;
    search.setProcessEnvironment(environmentFor(display));
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name});
    search.waitForFinished(5000);
    return QString::fromLatin1(search.readAllStandardOutput()).trimmed();
}

inline bool waitFor(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(50);
    }
    return condition();
}

} // namespace e2e
