// The one folder panel (Extract All and Extract Selected of the preview, the compression sheet,
// the folder pop-ups) answered from the keyboard, as a person types a path and presses Return.
#include "app/Prompts/FolderPanel.h"

#include "tests/app/Prompts/PromptFixture.h"
#include "tests/support/Keyboard.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <optional>

using prompts_test::openDialog;
using prompts_test::shownWindow;
using prompts_test::waitFor;

TEST(FolderPanel, AFolderTypedAndConfirmedWithReturnIsTheFolderChosen) {
    const QString parent = TestSession::instance().makeFolder(QStringLiteral("typed/parent"));
    for (const char* name : {"target", "target2", "other", "target/inner"})
        ASSERT_TRUE(QDir().mkpath(parent + QLatin1Char('/') + QLatin1String(name)));
    const QString start = TestSession::instance().makeFolder(QStringLiteral("typed/start"));
    struct Case {
        QString startFolder;
        QString typed;
        QString expected;
        /// Typed once, wiped out and typed again, as when a mistyped path is cleared away, or a
        /// path is cut and pasted back in one piece.
        enum class Entry { typed, retyped, pasted } entry = Entry::typed;
    };
    // Paths whose folder has siblings of a longer name, so the completion list is open at Return.
    const Case cases[] = {
        {start, parent + QStringLiteral("/target"), parent + QStringLiteral("/target")},
        {start, parent + QStringLiteral("/target/"), parent + QStringLiteral("/target")},
        {parent, QStringLiteral("target"), parent + QStringLiteral("/target")},
        {parent + QStringLiteral("/target/inner"), parent + QStringLiteral("/target"),
         parent + QStringLiteral("/target")},
        // An emptied box names the shown folder, which must not stay chosen beside the path.
        {parent, parent + QStringLiteral("/target"), parent + QStringLiteral("/target"),
         Case::Entry::retyped},
        {parent, QStringLiteral("target2"), parent + QStringLiteral("/target2"), Case::Entry::retyped},
        {start, parent + QStringLiteral("/target"), parent + QStringLiteral("/target"), Case::Entry::pasted},
    };
    const auto window = shownWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        bool answered = false;
        std::optional<QString> chosen;
        FolderPanel::choose(window.get(), {c.startFolder, QString(), QString()}, window.get(),
                            [&](std::optional<QString> folder) {
                                answered = true;
                                chosen = folder;
                            });
        QFileDialog* panel = nullptr;
        ASSERT_TRUE(waitFor([&] { return (panel = openDialog<QFileDialog>(window.get(), "folderPanel")); }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
        QTest::mouseClick(panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::LeftButton);
        keyboard::type(panel, c.typed);
        QTest::qWait(100);
        if (c.entry != Case::Entry::typed) {
            keyboard::press(panel, Qt::Key_A, Qt::ControlModifier);
            keyboard::press(panel, c.entry == Case::Entry::pasted ? Qt::Key_X : Qt::Key_Delete,
                            c.entry == Case::Entry::pasted ? Qt::ControlModifier : Qt::NoModifier);
            QTest::qWait(100);
            if (c.entry == Case::Entry::pasted)
                keyboard::press(panel, Qt::Key_V, Qt::ControlModifier);
            else
                keyboard::type(panel, c.typed);
            QTest::qWait(100);
        }
        keyboard::press(panel, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return answered; }, 5000));
        EXPECT_EQ(chosen.value_or(QString()).toStdString(), c.expected.toStdString())
            << "entry " << static_cast<int>(c.entry);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}
