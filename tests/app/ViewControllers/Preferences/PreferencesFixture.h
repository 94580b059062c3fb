#pragma once

#include "app/Common/Settings/QNDefaults.h"
#include "app/ViewControllers/Preferences/PreferenceCompressVC.h"
#include "app/ViewControllers/Preferences/PreferenceExtractVC.h"
#include "app/ViewControllers/Preferences/PreferenceGeneralVC.h"
#include "app/ViewControllers/Preferences/PreferencePasswordVC.h"
#include "app/ViewControllers/Preferences/PreferencePermissionVC.h"
#include "app/ViewControllers/Preferences/PreferenceTabViewController.h"
#include "app/ViewControllers/Preferences/PreferenceWindowController.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

/// The real preferences window over the test's private home, opened on one tab.
class PreferencesFixture : public ::testing::Test {
protected:
    void open(int tab) {
        window = std::make_unique<PreferenceWindowController>();
        window->tabViewController()->setCurrentIndex(tab);
        window->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    template <class T = QWidget>
    T* child(const char* name) const {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    /// The open panel now shown on the window; null when none opens.
    QFileDialog* openPanel() const {
        QFileDialog* panel = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                panel = window->findChild<QFileDialog*>(QStringLiteral("openPanel"));
                return panel && panel->isVisible();
            },
            2000);
        return panel && panel->isVisible() ? panel : nullptr;
    }
    /// Chooses the folder in the open panel, or cancels it when the folder is empty.
    void answerOpenPanel(const QString& folder) const {
        QFileDialog* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        if (folder.isEmpty()) {
            panel->reject();
        } else {
            // A folder panel with nothing selected answers the folder it shows.
            panel->setDirectory(folder);
            static_cast<QDialog*>(panel)->accept();
        }
        QApplication::processEvents();
    }

    /// The alert now shown as a sheet of the window.
    QMessageBox* sheet() const {
        QMessageBox* box = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                box = window->findChild<QMessageBox*>();
                return box && box->isVisible();
            },
            2000);
        return box && box->isVisible() ? box : nullptr;
    }

    /// Picks an item of a pop-up as a user does.
    static void pick(QComboBox* popup, int index) {
        popup->setCurrentIndex(index);
        Q_EMIT popup->activated(index);
    }

    /// Replaces a field's text by typing, keystroke by keystroke.
    static void type(QLineEdit* field, const QString& keys) {
        field->setFocus();
        field->selectAll();
        if (keys.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, keys);
    }

    static QString folder(const QString& name) { return TestSession::instance().makeFolder(name); }

    std::unique_ptr<PreferenceWindowController> window;
};
