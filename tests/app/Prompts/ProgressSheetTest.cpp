// The extraction progress sheet: its text and bar, and what Cancel does as a sheet and in a window.
#include "app/Common/Settings/LocalizedString.h"
#include "app/Prompts/UnarchiveProgressViewController.h"
#include "app/Prompts/UnarchiveProgressWindowController.h"
#include "platform/widgets/Sheet.h"
#include "tests/app/Prompts/PromptFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using prompts_test::waitFor;

namespace {

// The localized text in front of the number, so the expected labels hold in whatever language the
// test runs.
QString inProcess() {
    return localizedString(QStringLiteral("UnarchiveProgressViewController.Unarchive.Progress.InProcess"));
}

TEST(ProgressSheet, ShowsThePercentageRoundedWithOneDecimal) {
    UnarchiveProgressViewController sheet;
    auto* label = sheet.findChild<QLabel*>(QStringLiteral("lblInfo"));
    auto* bar = sheet.findChild<QProgressBar*>(QStringLiteral("progressBar"));
    ASSERT_TRUE(label && bar);
    // Before the first update the label has no decimal; updateProgress() writes zero as "0.0 %".
    EXPECT_EQ(label->text(), inProcess() + QStringLiteral("0 %"));
    EXPECT_EQ(sheet.findChild<QAbstractButton*>(QStringLiteral("btnCancel"))->text(),
              localizedString(QStringLiteral("UnarchiveProgressViewController.Unarchive.Progress.Cancel")));

    struct Case {
        double progress;
        QString text;
        int bar;
    };
    // Comparisons with NaN are false, so limiting the range by comparisons alone may let it
    // through; it has to come out as zero.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The value is rounded to a whole percent before it is printed with one decimal: 0.424 gives
    // 42.4 and shows 42.0, while 0.125 gives 12.5 and shows 13.0. Values outside 0 to 1 are held
    // at the nearer end, so 7.0 shows 100.0.
    const QList<Case> cases = {
        {0.424, QStringLiteral("42.0 %"), 42}, {0.426, QStringLiteral("43.0 %"), 43},
        {0.005, QStringLiteral("1.0 %"), 1},   {0.0049, QStringLiteral("0.0 %"), 0},
        {0.125, QStringLiteral("13.0 %"), 13}, {1.0, QStringLiteral("100.0 %"), 100},
        {0.0, QStringLiteral("0.0 %"), 0},     {-0.5, QStringLiteral("0.0 %"), 0},
        {7.0, QStringLiteral("100.0 %"), 100}, {nan, QStringLiteral("0.0 %"), 0},
    };
    for (const Case& c : cases) {
        sheet.updateProgress(c.progress);
        EXPECT_EQ(label->text(), inProcess() + c.text) << c.progress;
        EXPECT_EQ(bar->value(), c.bar) << c.progress;
    }
}

TEST(ProgressSheet, CancelAsASheetRunsOnlyTheHandler) {
    auto window = prompts_test::shownWindow();
    QPointer<UnarchiveProgressViewController> sheet = new UnarchiveProgressViewController(window.get());
    int finished = 0;
    // finished counts ends of the sheet and handled counts calls of the handler; the test keeps
    // them apart because a click must change only the second.
    platform::Sheet::present(sheet, window.get(), [&](int) { ++finished; });
    ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
    auto* cancel = sheet->findChild<QAbstractButton*>(QStringLiteral("btnCancel"));

    cancel->click(); // no handler: nothing happens
    int handled = 0;
    sheet->buttonActionHandler = [&] { ++handled; };
    cancel->click();
    // Gives an end of the sheet that was merely queued the chance to run, so the zero below means
    // that none was asked for.
    QApplication::processEvents();
    EXPECT_EQ(handled, 1);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(finished, 0);

    // A window that goes away cancels the extraction and ends the sheet.
    window->close();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    // The first call came from the click, the second from closing the window, which runs the same
    // handler without any click.
    EXPECT_EQ(handled, 2);
}

struct CountingDelegate : UnarchiveProgressDelegate {
    int cancels = 0;
    void unarchiveProgressDidCancel() override { ++cancels; }
};

TEST(ProgressSheet, CancelInAWindowTellsTheDelegateWhileItLivesAndCloses) {
    // In the second round the delegate is destroyed before the click; the handler must still run
    // and the window must still close.
    for (const bool delegateGone : {false, true}) {
        UnarchiveProgressWindowController controller;
        auto delegate = std::make_shared<CountingDelegate>();
        controller.delegate = delegate;
        int handled = 0;
        controller.contentViewController()->buttonActionHandler = [&] { ++handled; };
        controller.show();
        ASSERT_TRUE(waitFor([&] { return controller.isVisible(); }));
        if (delegateGone)
            delegate.reset();
        controller.findChild<QAbstractButton*>(QStringLiteral("btnCancel"))->click();
        EXPECT_EQ(handled, 1);
        EXPECT_FALSE(controller.isVisible());
        // The pointer is empty in the second round, so the count is checked only while the
        // delegate lives.
        if (delegate) {
            EXPECT_EQ(delegate->cancels, 1);
        }
    }
}

} // namespace
