#pragma once

#include "app/Controls/HUDNSView.h"
#include "app/ViewControllers/AppDelegate.h"
#include "app/ViewControllers/MainPage/FileTableView.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNFooterViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "app/ViewControllers/MainWindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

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

/// A test over the real main window: the application delegate makes and shows it, and its
/// parts are found by their names.
class MainWindowFixture : public ::testing::Test {
protected:
    /// Makes and shows the window; `windowOpened()` runs once its parts are found, before it
    /// is on screen.
    void openWindow() {
        delegate = std::make_unique<AppDelegate>();
        delegate->showMainWindowAtStart();
        window = delegate->mainWindowController();
        ASSERT_NE(window, nullptr);
        window->resize(900, 560);
        page = window->findChild<QNViewController*>(QStringLiteral("QNViewController"));
        list = window->findChild<QNFileListViewController*>(QStringLiteral("fileListViewController"));
        footer = window->findChild<QNFooterViewController*>(QStringLiteral("footerViewController"));
        table = window->findChild<FileTableView*>(QStringLiteral("tableView"));
        ASSERT_TRUE(page && list && footer && table);
        windowOpened();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    virtual void windowOpened() {}
    void TearDown() override { delegate.reset(); }

    std::unique_ptr<AppDelegate> delegate;
    MainWindowController* window = nullptr;
    QNViewController* page = nullptr;
    QNFileListViewController* list = nullptr;
    QNFooterViewController* footer = nullptr;
    FileTableView* table = nullptr;
};

} // namespace viewtest
