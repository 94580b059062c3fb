/*
 * Puts error alerts on a shown window, presses their buttons and checks what comes back, both to
 * the completion and to the mail program. A shell script called xdg-email, placed first on PATH,
 * plays the mail program and either records its arguments or fails. Each case shows an alert,
 * finds the box with alertOn, presses a button by index and waits for the effect, since answers
 * and mail arrive through the event loop or another process. The response to a button is 1000 plus
 * its index.
 */
#include "app/Common/Settings/LocalizedString.h"
#include "app/Prompts/QNErrorAlert.h"
#include "tests/app/Prompts/PromptFixture.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using prompts_test::openDialog;
using prompts_test::waitFor;

namespace {

/// A mail program on PATH that writes down its arguments.
QString installMailProgram(bool works) {
    const QString bin = TestSession::instance().makeFolder(QStringLiteral("bin"));
    // Returned to the caller, who deletes the file before a case and looks for it afterwards.
    const QString record = TestSession::instance().home() + QStringLiteral("/mail-arguments");
    if (works) {
        QFile script(bin + QStringLiteral("/xdg-email"));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        // Whole or not at all, so that a test never reads a record half written.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + ".part'\nmv '" +
                     record.toUtf8() + ".part' '" + record.toUtf8() + "'\n");
        // Closed before it can be run, so that the buffered text is in the file.
        script.close();
        // Without the execute permission a search of PATH would pass the script over.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The folder comes first, so this xdg-email is found before one of the system. The system
        // folders stay because the script itself calls mv.
        qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
    } else {
        qputenv("PATH", bin.toUtf8());
    }
    return record;
}

QMessageBox* alertOn(QWidget* window) {
    QMessageBox* box = nullptr;
    // The assignment inside the condition keeps the last lookup, so the box is null if no alert
    // appeared in time.
    waitFor([&] { return (box = openDialog<QMessageBox>(window, QStringLiteral("alert"))); });
    return box;
}

void press(QMessageBox* box, int index) {
    // Buttons are found by object name, counted from 0: here 0 is OK and 1 is the contact or
    // cancel button.
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("alertButton%1").arg(index)),
                      Qt::LeftButton);
}

} // namespace

TEST(ErrorAlert, TheFailedExtractionAlertWritesToSupportOnlyWithoutACompletion) {
    const QString record = installMailProgram(true);
    const QUrl archive = QUrl::fromLocalFile(TestSession::instance().home() + QStringLiteral("/broken.zip"));
    struct Case {
        const char* name;
        // Without a file there is nothing to report, so even the contact button sends no mail.
        std::optional<QUrl> file;
        bool withCompletion;
        int button;
        bool mails;
    };
    // Mail goes out only when the contact button is pressed, a file is given and no completion is
    // passed. With a completion the caller gets the response and decides what follows.
    const Case cases[] = {
        {"contact, no completion", archive, false, 1, true},
        {"contact, with completion", archive, true, 1, false},
        {"contact, no file", std::nullopt, false, 1, false},
        {"OK", archive, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a record behind, which the later cases would take for mail of
        // their own.
        QFile::remove(record);
        auto window = prompts_test::shownWindow();
        std::optional<int> response;
        // Stays an empty function when the case has no completion, and that emptiness is what the
        // alert goes by.
        std::function<void(int)> completion;
        if (c.withCompletion)
            completion = [&](int r) { response = r; };
        showErrorAlert(QNError::extractError, window.get(), c.file, completion);
        QMessageBox* box = alertOn(window.get());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), localizedDescription(QNError::extractError));
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        ASSERT_EQ(box->buttons().size(), 2);
        EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("alertButton1"))->text(),
                  localizedString(QStringLiteral("Error.Email.ContactUS")));
        for (QAbstractButton* button : box->buttons())
            EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        press(box, c.button);
        ASSERT_TRUE(waitFor([&] { return !box->isVisible(); }));
        if (c.withCompletion) {
            EXPECT_EQ(response, 1000 + c.button);
        }
        if (c.mails) {
            // The script runs in a process of its own and may finish well after the box has
            // closed.
            ASSERT_TRUE(waitFor([&] { return QFile::exists(record); }));
            QFile args(record);
            ASSERT_TRUE(args.open(QIODevice::ReadOnly));
            EXPECT_TRUE(args.readAll().contains(archive.toLocalFile().toUtf8()));
        } else {
            // That nothing was sent can only be seen after leaving a mail program some time to
            // run.
            QTest::qWait(200);
            EXPECT_FALSE(QFile::exists(record));
        }
    }
}

TEST(ErrorAlert, AMailProgramThatIsMissingOrFindsNoClientIsSaid) {
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "finds no mail client" : "no mail program");
        const QString bin = TestSession::instance().makeFolder(QStringLiteral("bin"));
        // An earlier test or pass may have left its script in this folder, so the missing program
        // has to be made missing.
        QFile::remove(bin + QStringLiteral("/xdg-email"));
        if (present) {
            // As xdg-email ends when no program takes mailto:, after a while.
            QFile script(bin + QStringLiteral("/xdg-email"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nsleep 1\nexit 3\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
        auto window = prompts_test::shownWindow();
        showErrorAlert(QNError::extractError, window.get(),
                       QUrl::fromLocalFile(QStringLiteral("/tmp/x.zip")));
        // Counts how often the window's thread gets to run. In the second that the script sleeps,
        // a timer of 50 ms fires about 20 times if the loop is free and not at all if it is
        // blocked, so 10 leaves room for a slow machine.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(50);
        press(alertOn(window.get()), 1);
        // The second alert has the same object name as the first, so only its text tells them
        // apart.
        ASSERT_TRUE(waitFor([&] {
            QMessageBox* next = openDialog<QMessageBox>(window.get(), QStringLiteral("alert"));
            return next && next->text() == localizedDescription(QNError::noEmailSupport);
        }));
        if (present) {
            EXPECT_GE(ticks, 10) << "the window waited for the mail program";
        }
    }
}

TEST(ErrorAlert, ThePlainAlertAnswersItsButtonsAndAClosedWindowCancels) {
    struct Case {
        const char* name;
        bool showCancel;
        int button; // -1: the window closes
        int buttons;
        int response;
    };
    // Closing the window gives 1001, the same as the cancel button, so a caller need not tell the
    // two apart.
    const Case cases[] = {
        {"one button", false, 0, 1, 1000},
        {"OK of two", true, 0, 2, 1000},
        {"cancel", true, 1, 2, 1001},
        {"window closes", true, -1, 2, 1001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = prompts_test::shownWindow();
        std::optional<int> response;
        showErrorAlert(QNError::openAppError, window.get(), c.showCancel, [&](int r) { response = r; });
        QMessageBox* box = alertOn(window.get());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->buttons().size(), c.buttons);
        if (c.button >= 0)
            press(box, c.button);
        else
            window->close();
        ASSERT_TRUE(waitFor([&] { return response.has_value(); }));
        EXPECT_EQ(*response, c.response);
    }
}

TEST(ErrorAlert, NoWindowShowsNothingAndNeverCompletes) {
    bool called = false;
    // The alert has two overloads, one taking a file and one taking a cancel switch. Both must do
    // nothing without a window.
    showErrorAlert(QNError::extractError, nullptr, QUrl(), [&](int) { called = true; });
    showErrorAlert(QNError::openAppError, nullptr, true, [&](int) { called = true; });
    QTest::qWait(100);
    EXPECT_FALSE(called);
    // Hidden top-level widgets may exist, so only visible ones count as an alert.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                             [](QWidget* w) { return w->isVisible(); }));
}
