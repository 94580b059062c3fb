/*
 * Drives the password tab of the real preferences window through its widgets and compares what
 * they show with two stores: the single password behind QNCompressionPasswordStore and the
 * PassowrdNote rows of the application data stack. Tests type, click or leave the tab and then
 * read the store, or write to the store directly and then look at the widgets. Work started by the
 * tab can finish after the click that caused it, so many checks poll with QTest::qWaitFor, which
 * keeps the event loop running meanwhile.
 */
#include "PreferencesFixture.h"
#include "app/Common/Passwords/QNCompressionPasswordStore.h"
#include "app/Common/Passwords/QNCoreDataStack.h"
#include "app/Common/Passwords/SerialThread.h"
#include "app/Common/Support/NotificationNames.h"
#include "platform/core/NotificationCenter.h"
#include "tests/support/KeyringPrompter.h"
#include "tests/support/LoopLateness.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>
#include <thread>

using PasswordTab = PreferencesFixture;

namespace {
// Reads the notes from the data stack and not from the table, so a test can tell what was stored
// from what is shown. A note without a password comes back as an empty string and so still counts
// in a comparison.
QStringList book() {
    QStringList passwords;
    for (const auto& note : passwords::applicationDataStack()->backgroundContext().fetch<PassowrdNote>())
        passwords << note->password().value_or(QString());
    return passwords;
}
// Selecting another tab is what makes an edited password field get saved; the window itself stays
// open.
void leaveTab(PreferenceWindowController& window) {
    window.tabViewController()->setCurrentIndex(PreferenceTabViewController::general);
}

} // namespace

TEST_F(PasswordTab, WindowKeepsAnsweringWhileTheKeyringPromptIsOpen) {
    struct Case {
        const char* name;
        bool locked; // else there is no default keyring, and the first write asks to make one
    };
    // The two rounds reach the prompt differently. With a locked keyring, the read done when the
    // tab opens is enough; with no default keyring a write is needed, so that round also types a
    // password and leaves the tab.
    for (const Case& each : {Case{"locked", true}, Case{"no default keyring", false}}) {
        SCOPED_TRACE(each.name);
        ASSERT_TRUE(TestSession::instance().startKeyring());
        if (each.locked) {
            // Saved while the keyring is still unlocked; after the lock this save would run into
            // the prompt itself.
            QNCompressionPasswordStore().save(QStringLiteral("stored"));
            ASSERT_TRUE(TestSession::instance().lockKeyring());
        } else {
            ASSERT_TRUE(TestSession::removeDefaultKeyring());
        }
        // Never answering keeps the keychain call pending for the whole measurement.
        auto prompter = std::make_unique<KeyringPrompter>(KeyringPrompter::Answer::Never);

        // Started before the window opens, so a stall while opening counts too.
        LoopLateness lateness;
        open(PreferenceTabViewController::password);
        if (!each.locked) {
            type(child<QLineEdit>("passwordSecureTextField"), QStringLiteral("new"));
            leaveTab(*window);
        }
        // qWait runs the event loop for these three seconds, so the worst lateness comes from a
        // loop that had every chance to run while the prompt was pending.
        QTest::qWait(3000);
        lateness.stop();
        EXPECT_LT(lateness.worst(), LoopLateness::frozen)
            << "the main loop stood still for " << lateness.worst() << " ms";
        // The window goes while a keychain call may still be waiting, so its destruction must not
        // depend on an answer.
        window.reset();
        // Gone, the prompter leaves the waiting calls to fail at once, and the keychain thread free.
        prompter.reset();
        // The empty job returns only after the jobs queued ahead of it, so no keychain call of
        // this round is left when the keyring stops and the next round starts.
        passwords::keychainThread().performAndWait([] {});
        TestSession::instance().stopKeyring();
    }
}

// The password has two fields, one masked and one in clear, and protection decides which is
// visible.
TEST_F(PasswordTab, FreshInstallationShowsProtectionOnAndNothingStored) {
    open(PreferenceTabViewController::password);
    EXPECT_TRUE(child<QToolButton>("protectPasswordBtn")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("passwordSecureTextField")->isVisible());
    EXPECT_FALSE(child<QLineEdit>("passwordTextField")->isVisible());
    EXPECT_FALSE(child<QCheckBox>("usePasswordCheckBtn")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("passwordSecureTextField")->text().isEmpty());
    EXPECT_EQ(child<QTableWidget>("passwordTableView")->rowCount(), 0);
}

// Takes one password through each way of saving an edit: "first" is stored beforehand, "second" is
// saved by leaving the tab, "third" by closing the window, and finally an emptied field is saved
// as no password.
TEST_F(PasswordTab, TypedPasswordIsSavedWhenTheTabIsLeftAndShownInClearOnRequest) {
    QNCompressionPasswordStore().save(QStringLiteral("first"));
    open(PreferenceTabViewController::password);
    auto* secure = child<QLineEdit>("passwordSecureTextField");
    auto* clear = child<QLineEdit>("passwordTextField");
    // The keychain is read off the window's thread; its answer comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return secure->text() == QStringLiteral("first"); }));
    // Protection starts checked, so one click turns it off and brings up the clear field, already
    // filled with the text read from the keychain.
    child<QToolButton>("protectPasswordBtn")->click();
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->text(), QStringLiteral("first"));
    type(clear, QStringLiteral("second"));
    leaveTab(*window);
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QNCompressionPasswordStore().load() == QStringLiteral("second"); }));
    window->tabViewController()->setCurrentIndex(PreferenceTabViewController::password);
    child<QToolButton>("protectPasswordBtn")->click();
    // The edit was made in the clear field, so this shows that the masked field ends up with the
    // same password.
    EXPECT_TRUE(QTest::qWaitFor([&] { return secure->text() == QStringLiteral("second"); }));

    type(secure, QStringLiteral("third"));
    window->close();
    EXPECT_TRUE(
        QTest::qWaitFor([] { return QNCompressionPasswordStore().load() == QStringLiteral("third"); }));

    // Closing did not destroy the window, so it can be shown again and the field pointers taken
    // earlier stay valid.
    window->showWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return secure->text() == QStringLiteral("third"); }));
    // An empty string makes type() select the text and press Backspace, which counts as an edit
    // like any other.
    type(secure, QString());
    leaveTab(*window);
    EXPECT_TRUE(QTest::qWaitFor([] { return QNCompressionPasswordStore().load().isEmpty(); }));
}

TEST_F(PasswordTab, LeavingTheTabWithoutAnEditWritesNothing) {
    // The field shows what was read when the tab loaded; a keychain that could not be read then,
    // or a password changed since, must not be overwritten by it.
    QNCompressionPasswordStore().save(QStringLiteral("first"));
    open(PreferenceTabViewController::password);
    // Written past the window, so that a save on leaving or closing could put the older "first"
    // back and be noticed.
    QNCompressionPasswordStore().save(QStringLiteral("changed elsewhere"));
    leaveTab(*window);
    window->close();
    EXPECT_EQ(QNCompressionPasswordStore().load(), QStringLiteral("changed elsewhere"));
}

TEST_F(PasswordTab, AddingSkipsBlanksAndDuplicatesAndKeepsSurroundingSpaces) {
    open(PreferenceTabViewController::password);
    // A failed ASSERT_TRUE returns from this lambda only: the failure is recorded and the test
    // goes on with the next addition.
    auto add = [&](const QString& text) {
        child<QToolButton>("addPasswordBtn")->click();
        QInputDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            dialog = window->findChild<QInputDialog*>(QStringLiteral("addPasswordDialog"));
            // Visibility is checked too, so that a hidden dialog from an earlier addition is not
            // taken for the new one.
            return dialog && dialog->isVisible();
        }));
        dialog->setTextValue(text);
        dialog->accept();
        QApplication::processEvents();
    };
    // Four additions leave two notes: the three spaces are blank, the second "secret" is a
    // duplicate, and " lead" must keep its space, as a trimmed "lead" would not match.
    add(QStringLiteral("secret"));
    add(QStringLiteral("   "));
    add(QStringLiteral("secret"));
    add(QStringLiteral(" lead"));
    const QStringList expected{QStringLiteral("secret"), QStringLiteral(" lead")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return book() == expected; })) << book().join(u'|').toStdString();
    auto* table = child<QTableWidget>("passwordTableView");
    // The table is waited for separately from the store. Stopping here on a wrong count also keeps
    // item(1, 0) from being null below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 2; })) << table->rowCount();
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral(" lead"));
}

TEST_F(PasswordTab, DeletesExactlyTheSelectedRowsAndFollowsSavesMadeElsewhere) {
    auto stack = passwords::applicationDataStack();
    // The texts "0" to "5" equal the row numbers, which makes it plain which rows a deletion hit.
    for (int i = 0; i < 6; ++i) {
        auto& context = stack->backgroundContext();
        context.performAndWait([&] { context.insert<PassowrdNote>()->setPassword(QString::number(i)); });
    }
    stack->saveContext();
    open(PreferenceTabViewController::password);
    auto* table = child<QTableWidget>("passwordTableView");
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 6; })) << table->rowCount();
    // Select adds to the selection without clearing it, so all three rows stay selected. They are
    // not adjacent on purpose: if rows were removed one at a time from the top by their old
    // numbers, removing row 0 would move "3" to row 2 and the wrong note would go.
    for (int row : {0, 2, 5})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    child<QToolButton>("deletePasswordBtn")->click();
    const QStringList left{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")};
    EXPECT_TRUE(QTest::qWaitFor([&] { return book() == left; })) << book().join(u'|').toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 3; })) << table->rowCount();

    auto& context = stack->backgroundContext();
    context.performAndWait([&] { context.insert<PassowrdNote>()->setPassword(QStringLiteral("new")); });
    stack->saveContext();
    // The save above bypasses the tab, which learns of it from this notification. It is posted
    // from another thread, while the table belongs to the window's thread, so the new row is
    // waited for with the event loop running.
    std::thread([] {
        platform::NotificationCenter::defaultCenter().post(SavedNewPasswordToNoteNotification);
    }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 4; })) << table->rowCount();
}
