#pragma once

#include "platform/core/UsageReports.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QWidget>
#include <functional>
#include <memory>

namespace prompts_test {

/// Runs the event loop until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 15000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

/// A shown top-level window for sheets to sit on.
inline std::unique_ptr<QWidget> shownWindow() {
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("window"));
    window->resize(640, 480);
    window->show();
    return window;
}

/// The open dialog of that name on the window, if any.
template <typename Dialog>
Dialog* openDialog(QWidget* window, const QString& name) {
    for (Dialog* dialog : window->findChildren<Dialog*>(name)) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

/// How often the usage log holds the event.
inline int usageEvents(const char* name) {
    QFile file(platform::UsageReports::filePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray field = QByteArray("\"event\":\"") + name + '"';
    return int(file.readAll().count(field));
}

} // namespace prompts_test
