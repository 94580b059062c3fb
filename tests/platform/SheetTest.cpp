/*
 * Opens alerts and dialogs on a window through Sheet and checks when their answers arrive. Calls
 * return at once; the sheets of one window queue up, with one visible at a time, and each answer
 * goes to a callback tied to a context object. An answer is the index of the button, or -1 when an
 * alert without a cancel button is cancelled. Closing or deleting the window answers whatever is
 * still pending.
 */
#include "platform/widgets/Sheet.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using platform::Sheet;

namespace {

// Button 0 continues and button 1 cancels, so a cancelled question answers 1.
Sheet::Alert question(const QString& message) {
    Sheet::Alert alert;
    alert.message = message;
    alert.buttons = {QStringLiteral("Continue"), QStringLiteral("Cancel")};
    alert.cancelButton = 1;
    return alert;
}

// Waiting alerts are already children of the window but hidden, so finding a box is not enough; it
// must be visible.
QMessageBox* shownAlert(QWidget* window) {
    for (auto* box : window->findChildren<QMessageBox*>(QStringLiteral("alert"))) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QMainWindow>();
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    std::unique_ptr<QMainWindow> window;
    // Declared after window and therefore destroyed before it. Sheets still open at the end of a
    // test then have no context left, and their callbacks cannot touch the test's dead locals.
    QObject context;
};

} // namespace

TEST_F(SheetTest, SheetsOfAWindowTakeTurnsWithoutBlockingTheCaller) {
    QList<std::pair<QString, int>> answers;
    QMessageBox* first =
        Sheet::alert(window.get(), question(QStringLiteral("first")), &context, [&](int button) {
            answers << std::pair{QStringLiteral("first"), button};
        });
    QMessageBox* second =
        Sheet::alert(window.get(), question(QStringLiteral("second")), &context, [&](int button) {
            answers << std::pair{QStringLiteral("second"), button};
        });
    // Both calls returned before anyone answered.
    EXPECT_TRUE(answers.isEmpty());
    // Counts the shown sheet as well as the waiting one.
    EXPECT_EQ(Sheet::pendingCount(window.get()), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->isVisible(); }));
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);
    EXPECT_EQ(first->defaultButton()->objectName(), QStringLiteral("alertButton0"));

    QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("alertButton0")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlert(window.get()) != nullptr; }));
    EXPECT_EQ(shownAlert(window.get())->text(), QStringLiteral("second"));

    // Escape is the cancel button.
    QTest::keyClick(shownAlert(window.get()), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers,
              (QList<std::pair<QString, int>>{{QStringLiteral("first"), 0}, {QStringLiteral("second"), 1}}));
    EXPECT_EQ(Sheet::pendingCount(window.get()), 0);
}

TEST_F(SheetTest, EscapeAnswersNothingWithoutACancelButton) {
    Sheet::Alert alert = question(QStringLiteral("choose"));
    alert.cancelButton.reset();
    // Starts at -2 because -1 is a real answer.
    int answer = -2;
    QMessageBox* box = Sheet::alert(window.get(), alert, &context, [&](int button) { answer = button; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->isVisible(); }));
    QTest::keyClick(box, Qt::Key_Escape);
    // Nothing is expected to happen, so only a fixed pause can show that Escape was ignored.
    QTest::qWait(100);
    EXPECT_EQ(answer, -2);
    EXPECT_TRUE(box->isVisible());
}

TEST_F(SheetTest, ClosingTheWindowAnswersTheShownAndTheWaitingSheetsAsCancelled) {
    QList<int> alerts;
    int dialogResult = -1;
    Sheet::alert(window.get(), question(QStringLiteral("shown")), &context,
                 [&](int button) { alerts << button; });
    Sheet::Alert plain;
    plain.message = QStringLiteral("no cancel button");
    plain.buttons = {QStringLiteral("Replace"), QStringLiteral("Keep both")};
    Sheet::alert(window.get(), plain, &context, [&](int button) { alerts << button; });
    // present() is given no window; the dialog's parent ties it to the one that closes.
    auto* dialog = new QDialog(window.get());
    Sheet::present(dialog, &context, [&](int result) { dialogResult = result; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlert(window.get()) != nullptr; }));

    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2 && dialogResult != -1; }));
    // In queue order: the shown question answers with its cancel button 1, and the waiting alert,
    // having none, with -1.
    EXPECT_EQ(alerts, (QList<int>{1, -1}));
    EXPECT_EQ(dialogResult, QDialog::Rejected);
    QTest::qWait(50);
    EXPECT_EQ(shownAlert(window.get()), nullptr) << "a waiting sheet opened on the closed window";
}

TEST_F(SheetTest, DeletingTheWindowAnswersItsSheets) {
    int answer = -2;
    Sheet::alert(window.get(), question(QStringLiteral("shown")), &context,
                 [&](int button) { answer = button; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlert(window.get()) != nullptr; }));
    window.reset();
    // Read without turning the event loop, so the answer must be delivered while the window is
    // being destroyed.
    EXPECT_EQ(answer, 1);
}

TEST_F(SheetTest, NoAnswerReachesAContextThatIsGone) {
    bool called = false;
    {
        // Ends with this block while its alert is still on screen; the Escape below then closes a
        // sheet nobody listens to, which must still leave the queue.
        QObject shortLived;
        Sheet::alert(window.get(), question(QStringLiteral("shown")), &shortLived,
                     [&](int) { called = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return shownAlert(window.get()) != nullptr; }));
    }
    QTest::keyClick(shownAlert(window.get()), Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(called);
    EXPECT_EQ(Sheet::pendingCount(window.get()), 0);
}
