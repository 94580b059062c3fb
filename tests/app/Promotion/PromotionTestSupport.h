#pragma once

#include "app/Promotion/WebView.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

/// The bundled page windows open now, with the page they show.
inline QList<QDialog*> bundledPageDialogs() {
    QList<QDialog*> dialogs;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->objectName() == QLatin1String("BundledPageDialog") && dialog->isVisible())
            dialogs.append(dialog);
    return dialogs;
}

inline QUrl shownPage(QDialog* dialog) {
    auto* view = dialog->findChild<promotion::WebView*>(QStringLiteral("pageView"));
    return view ? view->url() : QUrl();
}

/// Installs a desktop entry for the media player whose program records its arguments, one a
/// line, in the returned file.
inline QString installRecordingPlayer(const QString& desktopId) {
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applications);
    const QString record =
        QDir::tempPath() + QStringLiteral("/player-") + desktopId + QStringLiteral(".args");
    QFile::remove(record);
    const QString script = applications + QStringLiteral("/") + desktopId + QStringLiteral(".sh");
    QFile program(script);
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + record.toUtf8() + "'\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile entry(applications + QStringLiteral("/") + desktopId + QStringLiteral(".desktop"));
    entry.open(QIODevice::WriteOnly);
    entry.write("[Desktop Entry]\nType=Application\nName=Player\nExec=" + script.toUtf8() + " %F\n");
    entry.close();
    return record;
}

/// Makes a desktop entry whose program records each address it gets, a line each, the
/// default handler of http and https; returns the record's path.
inline QString installRecordingBrowser() {
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applications);
    const QString record = QDir::tempPath() + QStringLiteral("/browser.log");
    QFile::remove(record);
    const QString script = applications + QStringLiteral("/recording-browser.sh");
    QFile program(script);
    program.open(QIODevice::WriteOnly);
    program.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + record.toUtf8() +
                  "'; done\n");
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile entry(applications + QStringLiteral("/recording-browser.desktop"));
    entry.open(QIODevice::WriteOnly);
    entry.write("[Desktop Entry]\nType=Application\nName=Browser\nExec=" + script.toUtf8() +
                " %U\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    entry.close();
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(config);
    QFile defaults(config + QStringLiteral("/mimeapps.list"));
    defaults.open(QIODevice::WriteOnly);
    defaults.write("[Default Applications]\nx-scheme-handler/http=recording-browser.desktop\n"
                   "x-scheme-handler/https=recording-browser.desktop\n");
    defaults.close();
    return record;
}

/// The lines recorded so far, once there are at least `lines` (or the wait ran out).
inline QStringList recordedLines(const QString& record, int lines) {
    QStringList found;
    (void)QTest::qWaitFor(
        [&] {
            QFile file(record);
            found = file.open(QIODevice::ReadOnly)
                        ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                        : QStringList();
            return found.size() >= lines;
        },
        15000);
    return found;
}
