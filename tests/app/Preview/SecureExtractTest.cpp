/*
 * Runs the review sheet and the steps after an extraction against real files and a file manager
 * peer on the bus. Each test fills a fresh folder, presents a review or runs the steps, then waits
 * until the sheet is visible and clicks its buttons by object name. The outcome is read from the
 * disk, from the folders the peer was asked to show and from the callbacks. Sheets, deletions and
 * bus calls may arrive late, so expected results are awaited, and a fixed pause precedes the
 * checks that nothing happened.
 */
#include "app/Common/Settings/QNDefaults.h"
#include "app/Preview/QNAfterExtractionSteps.h"
#include "app/Preview/SecureExtractViewController.h"
#include "tests/support/BusPeer.h"
#include "tests/support/FileManagerPeer.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString uri(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

class Review : public ::testing::Test {
protected:
    // The peer takes the file manager's bus name and path before a test can cause a reveal, so
    // each request lands in its record.
    void SetUp() override {
        m_fileManager = new FileManagerPeer;
        m_peer.serve(m_fileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                     QStringLiteral("org.freedesktop.FileManager1"));
        m_window = std::make_unique<QWidget>();
        m_window->resize(700, 500);
        m_window->show();
        m_folder = TestSession::instance().makeFolder(QStringLiteral("extracted"));
    }

    // Creates or rewrites each entry, so a second call brings back files that were deleted. A
    // failed assertion leaves only this helper, not the test that called it.
    void populate(const QStringList& entries) {
        for (const QString& entry : entries) {
            const QString path = m_folder + QLatin1Char('/') + entry;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
    }
    bool exists(const QString& entry) const { return QFileInfo::exists(m_folder + QLatin1Char('/') + entry); }

    // Finds the sheet by type and object name, which is not the class name. Hidden sheets are
    // skipped, because a dismissed one may still be a child of the window. Returns null when none
    // is visible.
    SecureExtractViewController* openReview() const {
        for (auto* review : m_window->findChildren<SecureExtractViewController*>(
                 QStringLiteral("SecureUnarchiveViewController"))) {
            if (review->isVisible())
                return review;
        }
        return nullptr;
    }
    static QString cell(QTableView* table, int row, int column, int role = Qt::DisplayRole) {
        return table->model()->index(row, column).data(role).toString();
    }
    // Needs a visible review, as the result of openReview() is used unchecked; wait for the sheet
    // first.
    QAbstractButton* button(const char* name) const {
        return openReview()->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    BusPeer m_peer;
    FileManagerPeer* m_fileManager = nullptr;
    std::unique_ptr<QWidget> m_window;
    QString m_folder;
};

// Five entries are passed but "deleted.url" was never created, so four rows remain, in the order
// given. The two spellings of setup.exe stay separate rows, which needs a case-sensitive file
// system.
TEST_F(Review, ListsEachFileWithItsLevelPathAndTypeAsPlainText) {
    QNDefaults::set(QStringLiteral("en"), QStringLiteral("QNLanguage"));
    populate({QStringLiteral("setup.exe"), QStringLiteral("SETUP.EXE"), QStringLiteral("<b>bold</b>.url"),
              QStringLiteral("site/page.htm")});
    SecureExtractViewController::present(m_window.get(),
                                         {QStringLiteral("setup.exe"), QStringLiteral("SETUP.EXE"),
                                          QStringLiteral("<b>bold</b>.url"), QStringLiteral("deleted.url"),
                                          QStringLiteral("site/page.htm")},
                                         m_folder, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openReview() != nullptr; }));
    auto* table = openReview()->findChild<QTableView*>(QStringLiteral("tableview"));
    ASSERT_TRUE(table);
    // Stops the test before the loop reads rows that are not there.
    ASSERT_EQ(table->model()->rowCount(), 4);
    // Level, path and type for each row. The programs rank High and the web links Low, and the
    // markup in the third path must come back unchanged.
    const char* rows[][3] = {{"High", "setup.exe", "Windows program"},
                             {"High", "SETUP.EXE", "Windows program"},
                             {"Low", "<b>bold</b>.url", "Web link"},
                             {"Low", "site/page.htm", "Web link"}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(cell(table, row, column), QString::fromUtf8(rows[row][column])) << row << ":" << column;
        EXPECT_FALSE(table->model()->index(row, 0).data(Qt::DecorationRole).isNull());
    }
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Path"));
    EXPECT_EQ(openReview()->findChild<QLabel*>(QStringLiteral("pageTitle"))->text(),
              QStringLiteral("Suspicious files found"));
    EXPECT_EQ(button("secureExtractBtn")->text(), QStringLiteral("Secure Extract"));
}

// The sheet still opens when none of the entries exists; it just has no rows.
TEST_F(Review, FilesGoneBeforeTheReviewLeaveAnEmptyTable) {
    SecureExtractViewController::present(m_window.get(), {QStringLiteral("gone.url")}, m_folder, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openReview() != nullptr; }));
    EXPECT_EQ(openReview()->findChild<QTableView*>(QStringLiteral("tableview"))->model()->rowCount(), 0);
}

TEST_F(Review, SecureExtractDeletesTheFilesAndRevealsTheFolderOnlyWhenAsked) {
    // The pass without a reveal has to come first: it expects an empty record, and nothing here
    // clears what the peer has been shown.
    for (const bool reveal : {false, true}) {
        QNDefaults::set(reveal, QStringLiteral("OpenTargetExtractFolder"));
        populate({QStringLiteral("photo.jpg"), QStringLiteral("setup.exe"), QStringLiteral("deep/link.url")});
        bool cancelled = false;
        SecureExtractViewController::present(m_window.get(),
                                             {QStringLiteral("setup.exe"), QStringLiteral("deep/link.url")},
                                             m_folder, false, [&] { cancelled = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return openReview() != nullptr; }));
        QTest::mouseClick(button("secureExtractBtn"), Qt::LeftButton);

        // The sheet is gone as soon as the click returns, while the deletion may finish later and
        // is awaited.
        EXPECT_EQ(openReview(), nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !exists(QStringLiteral("setup.exe")) && !exists(QStringLiteral("deep/link.url"));
        }));
        // This file was extracted but not listed for review, so it must survive.
        EXPECT_TRUE(exists(QStringLiteral("photo.jpg")));
        EXPECT_FALSE(cancelled);
        if (reveal) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fileManager->shown().isEmpty(); }));
            EXPECT_EQ(m_fileManager->shown(), QStringList{uri(m_folder)});
        } else {
            // A call that should not come cannot be waited for, so the pause gives a wrong one
            // time to arrive.
            QTest::qWait(300);
            EXPECT_TRUE(m_fileManager->shown().isEmpty());
        }
    }
}

TEST_F(Review, CancelKeepsEverythingAndRunsTheCancelAction) {
    populate({QStringLiteral("photo.jpg"), QStringLiteral("link.url")});
    // A counter rather than a flag, to prove that the action runs exactly once.
    int cancelled = 0;
    SecureExtractViewController::present(m_window.get(), {QStringLiteral("link.url")}, m_folder, false,
                                         [&] { ++cancelled; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return openReview() != nullptr; }));
    QTest::mouseClick(button("cancelBtn"), Qt::LeftButton);
    EXPECT_EQ(openReview(), nullptr);
    EXPECT_EQ(cancelled, 1);
    // Leaves time for a mistaken deletion to show before the file is looked for.
    QTest::qWait(200);
    EXPECT_TRUE(exists(QStringLiteral("link.url")));
}

// The steps after a successful extraction, as the main page runs them.
class Steps : public Review {
protected:
    QNAfterExtractionSteps makeSteps() {
        return QNAfterExtractionSteps({m_window.get(), [this] { return m_queueEmpty; },
                                       [this](const std::optional<QString>& path) {
                                           m_finished << path.value_or(QStringLiteral("<none>"));
                                       }});
    }
    bool m_queueEmpty = true;
    QStringList m_finished;
};

// Hidden files are removed at the top and in subfolders, and are already gone when removeJunkFiles
// returns. The finish callback of this fixture only records, so the request seen by the peer comes
// from the check itself. The wait proves at least one request, not how many.
TEST_F(Steps, NothingSuspiciousRevealsHereAndAgainInTheFinishStep) {
    populate({QStringLiteral("photo.jpg"), QStringLiteral(".DS_Store"), QStringLiteral("inner/.hidden")});
    QNAfterExtractionSteps steps = makeSteps();
    steps.removeJunkFiles(m_folder);
    EXPECT_FALSE(exists(QStringLiteral(".DS_Store")));
    EXPECT_FALSE(exists(QStringLiteral("inner/.hidden")));
    steps.finishExtractedFolder(m_folder);
    EXPECT_EQ(m_finished, QStringList{m_folder});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fileManager->shown().isEmpty(); }));
    EXPECT_EQ(openReview(), nullptr);
}

TEST_F(Steps, AReviewOnScreenDoesNotHoldBackTheFinishStepAndItsCancelReveals) {
    populate({QStringLiteral("movie.mp4"), QStringLiteral("link.url")});
    QNAfterExtractionSteps steps = makeSteps();
    steps.finishExtractedFolder(m_folder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openReview() != nullptr; }));
    // Checked while the sheet is still open: the finish callback has run without waiting for an
    // answer.
    EXPECT_EQ(m_finished, QStringList{m_folder}) << "finished before the review was answered";
    QTest::qWait(200);
    EXPECT_TRUE(m_fileManager->shown().isEmpty()) << "the check itself reveals nothing while reviewing";

    // Cancelling here causes the single reveal of the folder and keeps the suspicious file.
    QTest::mouseClick(button("cancelBtn"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_fileManager->shown().isEmpty(); }));
    EXPECT_EQ(m_fileManager->shown(), QStringList{uri(m_folder)});
    EXPECT_TRUE(exists(QStringLiteral("link.url")));
}

// The first call finds the queue not empty and the second finds it empty, yet the finish callback
// runs only once. With the check off, no sheet opens although link.url is present, and the peer
// hears nothing because this fixture's callback does not reveal.
TEST_F(Steps, WithTheCheckOffOnlyTheFinishStepOfTheLastJobReveals) {
    QNDefaults::set(false, QStringLiteral("CheckSuspiciousFile"));
    populate({QStringLiteral("movie.mp4"), QStringLiteral("link.url")});
    QNAfterExtractionSteps steps = makeSteps();
    m_queueEmpty = false;
    steps.finishExtractedFolder(m_folder);
    m_queueEmpty = true;
    steps.finishExtractedFolder(m_folder);
    EXPECT_EQ(m_finished, QStringList{m_folder});
    QTest::qWait(300);
    EXPECT_EQ(openReview(), nullptr);
    EXPECT_TRUE(m_fileManager->shown().isEmpty());
}

} // namespace
