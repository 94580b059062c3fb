/*
 * Exercises the password alert and the remember switch by building real widgets, sending key and
 * mouse events and reading back the result. Passwords go into the shared manager first and are
 * read back through Book::read into an alert. What the user does then travels through the sheet
 * callback into a Question, which the test waits on. The last test leaves the book aside and
 * checks that two separate views read and write one setting.
 */
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Prompts/PasswordInputViewController.h"
#include "app/Prompts/QNErrorAlert.h"
#include "app/Prompts/QNPasswordAlert.h"
#include "app/Prompts/QNPasswordView.h"
#include "archive/QNLAPreviewWrapper.h"
#include "platform/widgets/Sheet.h"
#include "tests/app/Prompts/PromptFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using prompts_test::usageEvents;
using prompts_test::waitFor;

namespace {

// Name and size together mark an archive: the tests pass the same pair to Book::read to find its
// own password. No file is created at the path.
void remember(const QString& name, qint64 size, const QString& password) {
    QNPasswordManager::shared().updatePasswordWithUrl(QUrl::fromLocalFile(QStringLiteral("/data/") + name),
                                                      name, size, password);
}

// Keeps the row order, so comparing the result checks order and duplicates as well as content.
QStringList items(const QComboBox* box) {
    QStringList list;
    for (int i = 0; i < box->count(); ++i)
        list << box->itemText(i);
    return list;
}

} // namespace

TEST(QNPasswordAlert, ListsEachRememberedPasswordOnceAndSelectsTheArchivesOwn) {
    remember(QStringLiteral("a.zip"), 10, QStringLiteral("first"));
    remember(QStringLiteral("b.zip"), 20, QStringLiteral("second"));
    // Repeats the password of a.zip under another name: three archives must give only two rows.
    remember(QStringLiteral("c.zip"), 30, QStringLiteral("first"));
    auto window = prompts_test::shownWindow();

    std::unique_ptr<QNPasswordAlert> known(
        QNPasswordAlert::make(QNPasswordAlert::Book::read(QStringLiteral("b.zip"), 20),
                              QNPasswordAlertPurpose::preview, window.get()));
    QComboBox* list = known->accessoryView()->pwdComboBox();
    EXPECT_EQ(items(list), (QStringList{"first", "second"}));
    EXPECT_EQ(list->currentIndex(), 1);

    // Two ways to be unknown: the right name with the wrong size (21 instead of 20), and no name
    // at all, which the call below turns into nullopt.
    for (const auto& [name, size] :
         {std::pair{QStringLiteral("b.zip"), qint64(21)}, std::pair{QString(), qint64(0)}}) {
        std::unique_ptr<QNPasswordAlert> unknown(QNPasswordAlert::make(
            QNPasswordAlert::Book::read(name.isEmpty() ? std::nullopt : std::optional(name), size),
            QNPasswordAlertPurpose::extract, window.get()));
        QComboBox* fresh = unknown->accessoryView()->pwdComboBox();
        // An unknown archive gets a blank row in front, and that row is selected, so no remembered
        // password is proposed as if it belonged to this archive.
        EXPECT_EQ(items(fresh), (QStringList{"", "first", "second"}));
        EXPECT_EQ(fresh->currentIndex(), 0);
        EXPECT_TRUE(fresh->currentText().isEmpty());
    }
}

TEST(QNPasswordAlert, AnswersTheTextOrStopsThePreview) {
    remember(QStringLiteral("a.zip"), 10, QStringLiteral("kept"));
    auto window = prompts_test::shownWindow();
    struct Case {
        const char* name;
        const char* button; // nullptr: the window closes
        QString typed;
        QString answer;
        bool stopsPreview; // else the answer counts as a use of the password book
    };
    const Case cases[] = {
        {"first button, typed", "alertButton0", QStringLiteral("typed pw"), QStringLiteral("typed pw"),
         false},
        {"first button, nothing typed", "alertButton0", QString(), QString(), false},
        {"second button", "alertButton1", QStringLiteral("ignored"), QString(), true},
        {"window closes", nullptr, QStringLiteral("ignored"), QString(), true},
    };
    platform::UsageReports::start(QStringLiteral("user"), QStringLiteral("NZ"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on from case to case, so only the difference from this starting value
        // is compared.
        const int used = usageEvents("Passwordbook_Extract");
        // A case that closes the window would leave the next one with nothing visible to present
        // on.
        if (!window->isVisible())
            window = prompts_test::shownWindow();
        auto preview = QNLAPreviewWrapper::create();
        // This starting value differs from the expected answer of each case, so the comparison
        // below cannot pass on it.
        auto answer = Question<QString>::create(QStringLiteral("cancelled"));
        QNPasswordAlert* alert =
            QNPasswordAlert::make(QNPasswordAlert::Book::read(QStringLiteral("new.zip"), 1),
                                  QNPasswordAlertPurpose::preview, window.get());
        platform::Sheet::present(alert, window.get(), [preview, answer, alert](int response) {
            handlePasswordAlertResponse(response, preview, answer, alert);
        });
        ASSERT_TRUE(waitFor([&] { return alert->isVisible(); }));
        // new.zip is not in the book, so the blank row is selected and the typed text is the whole
        // entry. An empty string sends no keys at all.
        QTest::keyClicks(alert->accessoryView()->pwdComboBox(), c.typed);
        if (c.button)
            QTest::mouseClick(alert->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
        else
            window->close();
        ASSERT_TRUE(waitFor([&] { return answer->isSettled(); }));
        EXPECT_EQ(answer->wait(), c.answer);
        EXPECT_EQ(preview->isStopExtract(), c.stopsPreview);
        EXPECT_EQ(usageEvents("Passwordbook_Extract") - used, c.stopsPreview ? 0 : 1);
    }

    // Both questions start with the opposite of the expected result, so a starting value cannot
    // satisfy the check.
    auto yes = Question<bool>::create(false);
    handleConfirmAlertResponse(alertFirstButtonReturn, yes);
    EXPECT_TRUE(yes->wait());
    auto no = Question<bool>::create(true);
    handleConfirmAlertResponse(alertSecondButtonReturn, no);
    EXPECT_FALSE(no->wait());
}

TEST(QNPasswordAlert, BothPromptsShowAndStoreTheSharedRememberSetting) {
    const QString key = QStringLiteral("kRememberUnarchivePassword");
    // Must come before the two views are built, as the test expects them to show the setting they
    // find when made.
    QNDefaults::set(true, key);
    QNPasswordView view;
    PasswordInputViewController sheet(std::nullopt, {});
    std::optional<bool> handled;
    view.checkboxHandler = [&](bool on) { handled = on; };
    view.show();
    sheet.show();
    auto* sheetSwitch = sheet.findChild<QCheckBox*>(QStringLiteral("savePasswordButton"));
    bool expected = true;
    for (QCheckBox* box : {view.checkBox(), sheetSwitch}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_TRUE(box->isChecked()) << "shows the setting when made";
        // Clicks near the left edge, on the indicator: the centre of a box stretched wider than
        // its label may not react.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        expected = !expected;
        // The fallback is the opposite of the expected value, so a setting that was never stored
        // fails here.
        EXPECT_EQ(QNDefaults::boolean(key, !expected), expected);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        // Two clicks bring the setting from true to false and back, so the second box also starts
        // from true.
        expected = !expected;
        EXPECT_EQ(QNDefaults::boolean(key, !expected), expected);
    }
    EXPECT_EQ(handled, true) << "the alert's handler hears each click of its own switch";
}
