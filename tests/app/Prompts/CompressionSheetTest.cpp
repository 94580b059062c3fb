// The compression sheet, shown on a real window over real folders, grants and password stores.
#include "app/Common/Passwords/QNCompressionPasswordStore.h"
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Passwords/SerialThread.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/Prompts/ConfirmCompressionViewController.h"
#include "app/Prompts/FolderPopUpButton.h"
#include "app/Prompts/MaskedPasswordBox.h"
#include "platform/core/LocalFile.h"
#include "tests/app/Prompts/PromptFixture.h"
#include "tests/support/KeyringPrompter.h"
#include "tests/support/LoopLateness.h"
#include "tests/support/TestSession.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using prompts_test::openDialog;
using prompts_test::waitFor;

namespace {

// Only fileObject is set and the rest of QNFile keeps its defaults, so whatever name and folder
// the sheet proposes has to come from the path given here.
QNFile fileAt(const QString& path) {
    QNFile file;
    file.fileObject = platform::LocalFile::make(path);
    return file;
}

// The name may hold a subfolder, as in "gone/Report.pdf", but that folder must exist already,
// because opening a QFile creates no directories. The content is flushed when the local QFile is
// destroyed on return.
QString makeFile(const QString& folder, const QString& name) {
    QFile file(folder + QLatin1Char('/') + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("content");
    return file.fileName();
}

/// One sheet on a shown window, and the answer it gave.
struct ShownSheet {
    // Owned here, so the window goes when a case's scope ends and the next case starts on a new
    // one.
    std::unique_ptr<QWidget> window = prompts_test::shownWindow();
    // Turns null by itself once the sheet is deleted, so a test can still ask about the sheet
    // after it has closed.
    QPointer<ConfirmCompressionViewController> sheet;
    // Counted instead of flagged, so that a second answer to the same sheet would show up as 2.
    int answers = 0;
    // Empty before an answer and empty again after a cancel, so the tests look at the count first
    // and only then at this value.
    std::optional<CompressionOptions> answer;

    explicit ShownSheet(const QList<QNFile>& files) {
        // The callback keeps the address of this struct, so a ShownSheet has to stay where it was
        // built for as long as an answer can arrive.
        sheet = ConfirmCompressionViewController::present(files, window.get(), window.get(),
                                                          [this](std::optional<CompressionOptions> options) {
                                                              ++answers;
                                                              answer = std::move(options);
                                                          });
        // The sheet may appear only after events have run. Once this returns true, clicks and keys
        // have a visible sheet to go to.
        EXPECT_TRUE(waitFor([this] { return sheet && sheet->isVisible(); }));
    }
    template <typename T>
    T* child(const char* name) const {
        // The lookup goes by object name and by type together, so a renamed widget and a widget of
        // another class both end as null, and the failure message says which name was asked for.
        T* found = sheet->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The tests read null as "no folder panel is open", and use that both to wait for the panel to
    // go and to check that none came up.
    QFileDialog* panel() const { return openDialog<QFileDialog>(sheet, QStringLiteral("folderPanel")); }
};

void acceptPanel(QFileDialog* panel, const QString& folder) {
    panel->setDirectory(folder);
    panel->selectFile(folder);
    // QFileDialog declares accept() as protected while QDialog has it public, hence the cast. The
    // call is virtual, so the file dialog's own checks and signals still run.
    static_cast<QDialog*>(panel)->accept(); // as its confirm button does
}

TEST(CompressionSheet, ProposesNameFolderAndPathForTheItems) {
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    const QString report = makeFile(docs, QStringLiteral("Report.pdf"));
    const QString x = makeFile(docs, QStringLiteral("x"));
    const QString y = makeFile(docs, QStringLiteral("y"));
    const QString stored = TestSession::instance().makeFolder(QStringLiteral("Archives"));
    // Looked up through the same localization call as other sheet texts, so the expectation holds
    // in whatever language the test runs.
    const QString archiveName =
        localizedString(QStringLiteral("ConfirmCompressionViewController.Misc.DefaultArchiveName"));

    struct Case {
        QList<QNFile> files;
        QString compressFolder; // "FilesCompressFolder"
        // What the sheet should show. The path is built from both, so Report.pdf in Docs becomes
        // Docs/Report.pdf.zip, with the file's own extension kept before the added one.
        QString name, folder;
    };
    // One file lends the archive its own name, while two files get the default name. A stored
    // folder that exists wins over the folder the files are in.
    const QList<Case> cases = {
        {{fileAt(report)}, {}, QStringLiteral("Report.pdf"), docs},
        {{fileAt(x), fileAt(y)}, {}, archiveName, docs},
        {{fileAt(report)}, stored, QStringLiteral("Report.pdf"), stored},
        // A stored folder that no longer exists is passed over.
        {{fileAt(report)}, stored + QStringLiteral("/gone"), QStringLiteral("Report.pdf"), docs},
    };
    for (const Case& c : cases) {
        // Stored before the sheet is built, since the proposal is checked as it stands on opening.
        // Each pass overwrites the value of the one before, so no case sees another's folder.
        QNDefaults::set(c.compressFolder, QStringLiteral("FilesCompressFolder"));
        ShownSheet shown(c.files);
        EXPECT_EQ(shown.child<QLineEdit>("nameTextField")->text(), c.name);
        EXPECT_EQ(shown.sheet->saveFolder(), c.folder);
        EXPECT_EQ(shown.child<FolderPopUpButton>("saveLocationPopupBtn")->folder(), c.folder);
        // The name box, the pop-up and the path must agree, because the user sees the first two
        // and the archive is written to the third.
        EXPECT_EQ(shown.sheet->savePath(), c.folder + QLatin1Char('/') + c.name + QStringLiteral(".zip"));
        // The full path is compared with the tool tip and not with the label's text, which can
        // carry a split note after the path.
        EXPECT_EQ(shown.child<QLabel>("savePathTextField")->toolTip(), shown.sheet->savePath());
        shown.sheet->cancelAction();
    }
}

TEST(CompressionSheet, SaysWhenTheArchiveWillBeSplit) {
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    const QString report = makeFile(docs, QStringLiteral("Report.pdf"));
    const QString note = localizedString(QStringLiteral("CompressSettings.SplitNote"));
    {
        ShownSheet shown({fileAt(report)});
        // The note stands on a line of its own, so a label without a line break has no note.
        // Nothing has been stored about splitting at this point.
        EXPECT_FALSE(shown.child<QLabel>("savePathTextField")->text().contains(QLatin1Char('\n')));
        shown.sheet->cancelAction();
    }
    // Both settings are stored after the first sheet is cancelled and before the second is built,
    // so the two sheets show the label without and with splitting.
    QNDefaults::set(true, QStringLiteral("SplitToVolumes"));
    QNDefaults::set(qint64(20000), QStringLiteral("EachVolumeSize")); // held to the largest part
    ShownSheet shown({fileAt(report)});
    // The stored 20000 is shown as 10240. The number goes through QLocale because the sheet groups
    // digits the local way, for example 10,240 in English, and a bare 10240 would then not match.
    EXPECT_TRUE(
        shown.child<QLabel>("savePathTextField")->text().endsWith(note.arg(QLocale().toString(10240))));
    shown.sheet->cancelAction();
}

TEST(CompressionSheet, TypedNamesMakeThePathAndUnusableOnesAreRefused) {
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    ShownSheet shown({fileAt(makeFile(docs, QStringLiteral("Report.pdf")))});
    QNBookMarkCacher::shared().store({QUrl::fromLocalFile(docs)});
    auto* name = shown.child<QLineEdit>("nameTextField");
    auto* compress = shown.child<QAbstractButton>("compressBtn");

    struct Case {
        QString typed;
        // The path follows the typed text even when the name is refused: "a/b" still reads
        // Docs/a/b.zip. Whether it may be used is told by the button alone.
        QString path;
        bool usable;
    };
    // Refused are the empty name, a name of blanks only, and names with a slash, which would put
    // the archive into another folder, as "../escape" would. Angle brackets, an ampersand and
    // non-Latin letters are ordinary characters in a name and must come through unchanged.
    const QList<Case> cases = {
        {QStringLiteral("Holiday"), docs + QStringLiteral("/Holiday.zip"), true},
        {QString(), docs + QStringLiteral("/.zip"), false},
        {QStringLiteral("   "), docs + QStringLiteral("/   .zip"), false},
        {QStringLiteral("../escape"), docs + QStringLiteral("/../escape.zip"), false},
        {QStringLiteral("a/b"), docs + QStringLiteral("/a/b.zip"), false},
        {QStringLiteral("报告 <b>1 & 2"), docs + QStringLiteral("/报告 <b>1 & 2.zip"), true},
    };
    for (const Case& c : cases) {
        // One sheet serves all cases, so the old name is selected first and insert() replaces it.
        // With an empty string this simply clears the box.
        name->selectAll();
        name->insert(c.typed);
        EXPECT_EQ(shown.sheet->savePath(), c.path) << c.typed.toStdString();
        EXPECT_EQ(compress->isEnabled(), c.usable) << c.typed.toStdString();
    }
    // Refused names never answer, even when Compress is reached another way.
    name->setText(QStringLiteral("a/b"));
    // Called directly because the button is disabled for this name and a click would do nothing.
    // The action has to check the name itself.
    shown.sheet->compressAction();
    // Lets an answer that was queued for later arrive before the count is read.
    QApplication::processEvents();
    EXPECT_EQ(shown.answers, 0);
    EXPECT_TRUE(shown.sheet->isVisible());
}

TEST(CompressionSheet, StoredLevelShowsWithinTheSliderRange) {
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    const QList<QNFile> files = {fileAt(makeFile(docs, QStringLiteral("a")))};
    struct Case {
        // A QVariant, so that the cases can also store nothing, a string or a fraction where a
        // whole number is expected.
        QVariant stored;
        int shown;
    };
    // Whole numbers are held to 0 through 9, so 42 shows as 9 and -3 as 0. With nothing stored the
    // level is 5, and the string "7" is not converted but gives 5 too. For 5.5 the result 5 fits
    // both rounding down and the default, so that case does not tell the two apart.
    const QList<Case> cases = {
        {QVariant(), 5}, {7, 7}, {0, 0}, {9, 9}, {42, 9}, {-3, 0}, {QStringLiteral("7"), 5}, {5.5, 5},
    };
    for (const Case& c : cases) {
        QNDefaults::set(c.stored, QStringLiteral("CompressionLevel"));
        ShownSheet shown(files);
        EXPECT_EQ(shown.sheet->compressLevelSlider()->value(), c.shown) << c.stored.toString().toStdString();
        // The options must carry the level the slider shows, or the archive would be made with a
        // level the user never saw.
        EXPECT_EQ(shown.sheet->options().level, c.shown);
        shown.sheet->cancelAction();
    }
}

TEST(CompressionOptionsRules, VolumeSizeFollowsTheStoredSettingsWithinTheOfferedRange) {
    struct Case {
        QVariant split, each;
        // Zero means the archive is not split. The type is 64 bits wide because the largest size,
        // 10,240,000,000, does not fit into 32.
        qint64 bytes;
    };
    // The stored size counts millions of bytes and is held to 1 through 10240: 100 gives
    // 100,000,000, both 0 and -5 give 1,000,000, and 99,999,999 gives 10240 times a million. A
    // missing size or one stored as text falls back to 512. The switch accepts true and the number
    // 1, but not the text "YES".
    const QList<Case> cases = {
        {QVariant(), QVariant(), 0},
        {false, 100, 0},
        {true, 100, 100'000'000},
        {1, 100, 100'000'000},
        {QStringLiteral("YES"), 100, 0},
        {true, QVariant(), 512'000'000},
        {true, QStringLiteral("100"), 512'000'000},
        {true, 0, 1'000'000},
        {true, -5, 1'000'000},
        {true, 99'999'999, 10'240'000'000},
    };
    for (const Case& c : cases) {
        QNDefaults::set(c.split, QStringLiteral("SplitToVolumes"));
        QNDefaults::set(c.each, QStringLiteral("EachVolumeSize"));
        // The function is static and reads the stored settings at the call, so no sheet or window
        // is needed here.
        EXPECT_EQ(CompressionOptions::storedVolumeSize(), c.bytes)
            << c.split.toString().toStdString() << " " << c.each.toString().toStdString();
    }
}

TEST(CompressionSheet, DefaultPasswordFillsInMaskedAndRecentOnesAreOffered) {
    // The password stores need a running keyring, and without one the rest of the test would say
    // nothing, so it stops here.
    ASSERT_TRUE(TestSession::instance().startKeyring());
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    const QList<QNFile> files = {fileAt(makeFile(docs, QStringLiteral("a")))};
    QNCompressionPasswordStore().save(QStringLiteral("s3cret"));
    // Inserted oldest first. The list is expected the other way round, with "newest" at index 0,
    // "newer" at 1 and "old" at 2.
    for (const QString& recent : {QStringLiteral("old"), QStringLiteral("newer"), QStringLiteral("newest")})
        QNPasswordManager::shared().insertCompressPasswordWithPassword(recent);

    {
        // Switched off, the default password stays out of the sheet.
        ShownSheet shown(files);
        EXPECT_EQ(shown.sheet->realPassword(), QString());
        shown.sheet->cancelAction();
    }
    // Switched on only after the first sheet is gone, so the same saved password is tried with the
    // setting off and then on.
    QNDefaults::set(true, QStringLiteral("EnablePassword"));
    ShownSheet shown(files);
    auto* entry = shown.child<MaskedPasswordBox>("passwordEntry");
    auto* toggle = shown.child<QToolButton>("securePasswordBtn");
    auto* combo = shown.child<QComboBox>("passwordComboBox");
    // The keychain is read off the window's thread; until it answers, Compress waits for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.sheet->realPassword() == QStringLiteral("s3cret"); }));
    // The recent passwords may also arrive after the sheet is shown, so the count is waited for
    // before single entries are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->count() == 3; })) << combo->count();
    // Six dots for the six characters of "s3cret". The box shows dots while realPassword() gives
    // the characters.
    EXPECT_EQ(entry->text(), QString(6, QChar(0x25CF)));
    EXPECT_TRUE(shown.sheet->isSecure());
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("newest"));

    // Choosing a recent password shows it plain; masking it again shows one dot a character.
    combo->activated(1);
    // Emitting activated(1) acts as a user's pick of the second entry, which is "newer".
    EXPECT_EQ(shown.sheet->realPassword(), QStringLiteral("newer"));
    EXPECT_EQ(entry->text(), QStringLiteral("newer"));
    // The toggle is checked while the box is masked, so picking a recent password has to uncheck
    // it along with showing the text.
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(shown.sheet->isSecure());
    toggle->click();
    EXPECT_EQ(entry->text(), QString(5, QChar(0x25CF)));
    EXPECT_EQ(shown.sheet->securePassword(), QString(5, QChar(0x25CF)));

    // Typing into the masked box keeps the characters and shows dots.
    entry->selectAll();
    // Backspace on the full selection empties the box, so "xyz" replaces "newer" and is not added
    // to it.
    QTest::keyClick(entry, Qt::Key_Backspace);
    QTest::keyClicks(entry, QStringLiteral("xyz"));
    EXPECT_EQ(shown.sheet->realPassword(), QStringLiteral("xyz"));
    EXPECT_EQ(entry->text(), QString(3, QChar(0x25CF)));
    // Unmasking shows that the typed characters were kept behind the dots and not overwritten by
    // them.
    toggle->click();
    EXPECT_EQ(entry->text(), QStringLiteral("xyz"));
}

TEST(CompressionSheet, CompressIntoAWritableFolderAnswersTheOptionsGrantedOrNot) {
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "not granted");
        // Each pass has a folder of its own. The grant stored for Docs in the first pass therefore
        // does not reach Plain in the second.
        const QString docs =
            TestSession::instance().makeFolder(granted ? QStringLiteral("Docs") : QStringLiteral("Plain"));
        if (granted)
            QNBookMarkCacher::shared().store({QUrl::fromLocalFile(docs)});
        ShownSheet shown({fileAt(makeFile(docs, QStringLiteral("Report.pdf")))});
        QTest::keyClicks(shown.child<QLineEdit>("passwordEntry"), QStringLiteral("pw"));
        shown.sheet->compressLevelSlider()->setValue(8);
        QString confirmedPath;
        // Lies outside the levels 0 through 9, so a signal that never came cannot pass for a
        // confirmed level.
        int confirmedLevel = -1;
        // The sheet reports a confirmation twice, through this signal and through the callback
        // given to present(). Both must name the same path and level, so the signal is connected
        // before the click.
        QObject::connect(shown.sheet, &ConfirmCompressionViewController::compressionSheetDidConfirm,
                         shown.window.get(), [&](const QString& path, int level) {
                             confirmedPath = path;
                             confirmedLevel = level;
                         });
        shown.child<QAbstractButton>("compressBtn")->click();
        ASSERT_TRUE(waitFor([&] { return shown.answers == 1; }));
        ASSERT_TRUE(shown.answer.has_value());
        EXPECT_EQ(shown.answer->savePath, docs + QStringLiteral("/Report.pdf.zip"));
        EXPECT_EQ(shown.answer->password, QStringLiteral("pw"));
        EXPECT_EQ(shown.answer->level, 8);
        EXPECT_EQ(confirmedPath, shown.answer->savePath);
        EXPECT_EQ(confirmedLevel, 8);
        // The sheet may be deleted or merely hidden after answering, and either counts as closed.
        EXPECT_TRUE(waitFor([&] { return !shown.sheet || !shown.sheet->isVisible(); }));
        EXPECT_EQ(shown.panel(), nullptr) << "no folder was asked for";
    }
}

TEST(CompressionSheet, CompressIntoAFolderThatCannotBeWrittenAsksForTheFolderAndKeepsTheName) {
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    const QString other = TestSession::instance().makeFolder(QStringLiteral("Other"));
    // The grant is for Docs and so covers the subfolder made next. What stops the compression
    // later is the missing folder and not a missing grant.
    QNBookMarkCacher::shared().store({QUrl::fromLocalFile(docs)});
    ASSERT_TRUE(QDir(docs).mkdir(QStringLiteral("gone")));
    ShownSheet shown({fileAt(makeFile(docs, QStringLiteral("gone/Report.pdf")))});
    // The proposed folder goes away while the sheet is open: granted, it still cannot be written.
    ASSERT_TRUE(QDir(docs + QStringLiteral("/gone")).removeRecursively());

    // With the folder gone, Compress opens the folder panel in place of answering.
    shown.child<QAbstractButton>("compressBtn")->click();
    ASSERT_TRUE(waitFor([&] { return shown.panel() != nullptr; }));
    EXPECT_EQ(shown.panel()->labelText(QFileDialog::Accept),
              localizedString(QStringLiteral("CompressSettings.Save")));
    // Cancelling the panel keeps the sheet open as it was.
    shown.panel()->reject();
    ASSERT_TRUE(waitFor([&] { return shown.panel() == nullptr; }));
    // Gives a late answer the chance to arrive, so that the zero below means none was sent.
    QApplication::processEvents();
    EXPECT_EQ(shown.answers, 0);
    EXPECT_TRUE(shown.sheet->isVisible());
    // The path still names the folder that is gone, as cancelling the panel picks no other.
    EXPECT_EQ(shown.sheet->savePath(), docs + QStringLiteral("/gone/Report.pdf.zip"));

    // A second Compress has to ask again, since the cancelled panel settled nothing.
    shown.child<QAbstractButton>("compressBtn")->click();
    ASSERT_TRUE(waitFor([&] { return shown.panel() != nullptr; }));
    acceptPanel(shown.panel(), other);
    ASSERT_TRUE(waitFor([&] { return shown.answers == 1; }));
    ASSERT_TRUE(shown.answer.has_value());
    // Accepting the panel goes straight on to the answer without another click on Compress. Only
    // the folder changes, and the name Report.pdf is kept.
    EXPECT_EQ(shown.answer->savePath, other + QStringLiteral("/Report.pdf.zip"));
    // The folder picked in the panel is recorded as a grant too.
    EXPECT_TRUE(QNBookMarkCacher::shared().currentBookMarks().contains(other));
}

TEST(CompressionSheet, ChoosingAFolderMovesThePathAndCancelStillAnswers) {
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    const QString other = TestSession::instance().makeFolder(QStringLiteral("Other"));
    ShownSheet shown({fileAt(makeFile(docs, QStringLiteral("Report.pdf")))});
    auto* popUp = shown.child<FolderPopUpButton>("saveLocationPopupBtn");
    EXPECT_EQ(popUp->itemText(popUp->chooseIndex()),
              localizedString(QStringLiteral("CompressSettings.SelectFoler")));

    // A panel that is cancelled changes nothing.
    popUp->activated(popUp->chooseIndex());
    ASSERT_TRUE(waitFor([&] { return shown.panel() != nullptr; }));
    shown.panel()->reject();
    ASSERT_TRUE(waitFor([&] { return shown.panel() == nullptr; }));
    // The pop-up has to stand on the folder entry again, or it would show the command for choosing
    // as if that were the folder.
    EXPECT_EQ(popUp->currentIndex(), FolderPopUpButton::folderIndex);
    EXPECT_EQ(shown.sheet->saveFolder(), docs);

    // The same entry must open the panel a second time, although it was used just before.
    popUp->activated(popUp->chooseIndex());
    ASSERT_TRUE(waitFor([&] { return shown.panel() != nullptr; }));
    acceptPanel(shown.panel(), other);
    ASSERT_TRUE(waitFor([&] { return shown.sheet->saveFolder() == other; }));
    EXPECT_EQ(popUp->currentIndex(), FolderPopUpButton::folderIndex);
    EXPECT_EQ(popUp->folder(), other);
    EXPECT_EQ(shown.sheet->savePath(), other + QStringLiteral("/Report.pdf.zip"));
    // Picking a folder stores its grant at once, before anything is compressed.
    EXPECT_TRUE(QNBookMarkCacher::shared().currentBookMarks().contains(other));

    bool heardCancel = false;
    QObject::connect(shown.sheet, &ConfirmCompressionViewController::compressionSheetDidCancel,
                     shown.window.get(), [&] { heardCancel = true; });
    shown.child<QAbstractButton>("cancelBtn")->click();
    ASSERT_TRUE(waitFor([&] { return shown.answers == 1; }));
    // A cancel does call back, with an empty optional, and sends its own signal as well, so a
    // caller that waits for either one is released.
    EXPECT_FALSE(shown.answer.has_value());
    EXPECT_TRUE(heardCancel);
    // The grant for the chosen folder stays.
    EXPECT_TRUE(QNBookMarkCacher::shared().currentBookMarks().contains(other));
}

TEST(CompressionSheet, ClosingTheWindowAnswersCancelledOnce) {
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    ShownSheet shown({fileAt(makeFile(docs, QStringLiteral("a")))});
    QPointer<ConfirmCompressionViewController> sheet = shown.sheet;
    // Only the window is closed and no button of the sheet is used, so the answer has to come from
    // the sheet noticing that its window went.
    shown.window->close();
    ASSERT_TRUE(waitFor([&] { return shown.answers == 1; }));
    EXPECT_FALSE(shown.answer.has_value());
    QApplication::processEvents();
    // Taking the sheet down after the close must not send a second answer.
    EXPECT_EQ(shown.answers, 1);
}

} // namespace

TEST(CompressionSheet, AnswersWhileTheKeyringPromptForTheDefaultPasswordIsOpen) {
    const QString docs = TestSession::instance().makeFolder(QStringLiteral("Docs"));
    const QList<QNFile> files = {fileAt(makeFile(docs, QStringLiteral("a")))};
    ASSERT_TRUE(TestSession::instance().startKeyring());
    // Saved while the keyring is open. It is locked only afterwards, so that the sheet's own read
    // of the password runs into the unlock prompt.
    QNCompressionPasswordStore().save(QStringLiteral("s3cret"));
    QNDefaults::set(true, QStringLiteral("EnablePassword"));
    ASSERT_TRUE(TestSession::instance().lockKeyring());
    // This prompter leaves the prompt unanswered, which keeps the password read pending for the
    // whole life of the sheet. It is held by pointer so that it can be taken away before the test
    // ends.
    auto prompter = std::make_unique<KeyringPrompter>(KeyringPrompter::Answer::Never);

    LoopLateness lateness;
    {
        ShownSheet shown(files);
        // Keeps the event loop running while the read gets as far as the prompt. A plain sleep
        // would itself hold up the loop that is being measured.
        QTest::qWait(2000);
        EXPECT_GE(prompter->prompts(), 1) << "the keyring was to be asked";
        EXPECT_FALSE(shown.child<QAbstractButton>("compressBtn")->isEnabled())
            << "no archive without the default password while it is being read";
        // Cancel must work during the read, although Compress is disabled.
        shown.child<QAbstractButton>("cancelBtn")->click();
        EXPECT_TRUE(waitFor([&] { return shown.answers == 1; }));
        EXPECT_FALSE(shown.answer);
    }
    // Stopped after the inner scope has ended, so the measurement also covers closing the sheet
    // and its window with the read still pending.
    lateness.stop();
    EXPECT_LT(lateness.worst(), LoopLateness::frozen)
        << "the main loop stood still for " << lateness.worst() << " ms";
    // Gone, the prompter leaves the waiting calls to fail at once, and the keychain thread free.
    prompter.reset();
    // An empty job that is waited for: once it has run, the keychain thread is done with the
    // password read, and the keyring can be stopped without a call still using it.
    passwords::keychainThread().performAndWait([] {});
    TestSession::instance().stopKeyring();
}
