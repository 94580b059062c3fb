#pragma once

#include "app/Controls/HUDNSView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

/// Small helpers that the window tests share.
namespace viewtest {

/// Writes a file below the folder, making the folders on its way.
inline QString makeFile(const QString& folder, const QString& name, const QByteArray& content = "content") {
    const QString path = folder + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

/// The texts of the toasts that the view shows now.
inline QStringList toastTexts(const QWidget* view) {
    QStringList texts;
    for (HUDNSView* toast : view->findChildren<HUDNSView*>(Qt::FindDirectChildrenOnly)) {
        if (auto* label = toast->findChild<QLabel*>(QStringLiteral("textView")))
            texts.append(label->text());
    }
    return texts;
}

} // namespace viewtest
