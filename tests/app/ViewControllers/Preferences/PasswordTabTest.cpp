#include "PreferencesFixture.h"
#include "app/Common/Passwords/QNCompressionPasswordStore.h"
#include "app/Common/Passwords/QNCoreDataStack.h"
#include "app/Common/Support/NotificationNames.h"
#include "platform/core/NotificationCenter.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QTableWidget>
#include <QToolButton>
#include <thread>

using PasswordTab = PreferencesFixture;

namespace {
QStringList book() {
    QStringList passwords;
    for (const auto& note : passwords::applicationDataStack()->backgroundContext().fetch<PassowrdNote>())
        passwords << note->password().value_or(QString());
    return passwords;
}
void leaveTab(PreferenceWindowController& window) {
    window.tabViewController()->setCurrentIndex(PreferenceTabViewController::general);
}
} // namespace

TEST_F(PasswordTab, FreshInstallationShowsProtectionOnAndNothingStored) {
    open(PreferenceTabViewController::password);
    EXPECT_TRUE(child<QToolButton>("protectPasswordBtn")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("passwordSecureTextField")->isVisible());
    EXPECT_FALSE(child<QLineEdit>("passwordTextField")->isVisible());
    EXPECT_FALSE(child<QCheckBox>("usePasswordCheckBtn")->isChecked());
    EXPECT_TRUE(child<QLineEdit>("passwordSecureTextField")->text().isEmpty());
    EXPECT_EQ(child<QTableWidget>("passwordTableView")->rowCount(), 0);
}

TEST_F(PasswordTab, TypedPasswordIsSavedWhenTheTabIsLeftAndShownInClearOnRequest) {
    QNCompressionPasswordStore().save(QStringLiteral("first"));
    open(PreferenceTabViewController::password);
    auto* secure = child<QLineEdit>("passwordSecureTextField");
    auto* clear = child<QLineEdit>("passwordTextField");
    EXPECT_EQ(secure->text(), QStringLiteral("first"));
    child<QToolButton>("protectPasswordBtn")->click();
    EXPECT_TRUE(clear->isVisible());
    EXPECT_EQ(clear->text(), QStringLiteral("first"));
    type(clear, QStringLiteral("second"));
    leaveTab(*window);
    EXPECT_EQ(QNCompressionPasswordStore().load(), QStringLiteral("second"));
    window->tabViewController()->setCurrentIndex(PreferenceTabViewController::password);
    child<QToolButton>("protectPasswordBtn")->click();
    EXPECT_EQ(secure->text(), QStringLiteral("second"));

    type(secure, QStringLiteral("third"));
    window->close();
    EXPECT_EQ(QNCompressionPasswordStore().load(), QStringLiteral("third"));

    window->showWindow();
    type(secure, QString());
    leaveTab(*window);
    EXPECT_EQ(QNCompressionPasswordStore().load(), QString());
}

TEST_F(PasswordTab, LeavingTheTabWithoutAnEditWritesNothing) {
    // The field shows what was read when the tab loaded; a keychain that could not be read then,
    // or a password changed since, must not be overwritten by it.
    QNCompressionPasswordStore().save(QStringLiteral("first"));
    open(PreferenceTabViewController::password);
    QNCompressionPasswordStore().save(QStringLiteral("changed elsewhere"));
    leaveTab(*window);
    window->close();
    EXPECT_EQ(QNCompressionPasswordStore().load(), QStringLiteral("changed elsewhere"));
}

TEST_F(PasswordTab, AddingSkipsBlanksAndDuplicatesAndKeepsSurroundingSpaces) {
    open(PreferenceTabViewController::password);
    auto add = [&](const QString& text) {
        child<QToolButton>("addPasswordBtn")->click();
        QInputDialog* dialog = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            dialog = window->findChild<QInputDialog*>(QStringLiteral("addPasswordDialog"));
            return dialog && dialog->isVisible();
        }));
        dialog->setTextValue(text);
        dialog->accept();
        QApplication::processEvents();
    };
    add(QStringLiteral("secret"));
    add(QStringLiteral("   "));
    add(QStringLiteral("secret"));
    add(QStringLiteral(" lead"));
    EXPECT_EQ(book(), (QStringList{QStringLiteral("secret"), QStringLiteral(" lead")}));
    auto* table = child<QTableWidget>("passwordTableView");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral(" lead"));
}

TEST_F(PasswordTab, DeletesExactlyTheSelectedRowsAndFollowsSavesMadeElsewhere) {
    auto stack = passwords::applicationDataStack();
    for (int i = 0; i < 6; ++i) {
        auto& context = stack->backgroundContext();
        context.performAndWait([&] { context.insert<PassowrdNote>()->setPassword(QString::number(i)); });
    }
    stack->saveContext();
    open(PreferenceTabViewController::password);
    auto* table = child<QTableWidget>("passwordTableView");
    ASSERT_EQ(table->rowCount(), 6);
    for (int row : {0, 2, 5})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    child<QToolButton>("deletePasswordBtn")->click();
    EXPECT_EQ(book(), (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(table->rowCount(), 3);

    auto& context = stack->backgroundContext();
    context.performAndWait([&] { context.insert<PassowrdNote>()->setPassword(QStringLiteral("new")); });
    stack->saveContext();
    std::thread([] {
        platform::NotificationCenter::defaultCenter().post(SavedNewPasswordToNoteNotification);
    }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 4; })) << table->rowCount();
}
