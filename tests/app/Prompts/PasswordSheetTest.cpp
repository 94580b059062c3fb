// The password sheet against the real archive library and a real encrypted archive.
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/AppLogger.h"
#include "app/Prompts/MaskedPasswordBox.h"
#include "app/Prompts/PasswordInputViewController.h"
#include "app/Prompts/PasswordPrompt.h"
#include "archive/QNLAWrapper.h"
#include "platform/core/LocalFile.h"
#include "platform/widgets/Sheet.h"
#include "tests/app/Prompts/PromptFixture.h"
#include "tests/support/TestSession.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using prompts_test::openDialog;
using prompts_test::waitFor;

namespace {

const QString rightPassword = QStringLiteral("Tr0ub4dor&3");
const QByteArray content = "the secret content\n";

// Needs the zip program on the search path. The checks are EXPECT, not ASSERT, because a fatal
// assertion can only return from a void function; the path is returned even when a step failed.
QString makeEncryptedZip(const QString& name) {
    const QString folder = TestSession::instance().makeFolder(name);
    QFile file(folder + QStringLiteral("/secret.txt"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const QString archive = folder + QStringLiteral("/") + name + QStringLiteral(".zip");
    QProcess zip;
    // The arguments go to zip as a list without a shell, so the special character in the password
    // needs no quoting. With -j the folder is left out of the stored name, and the archive holds a
    // bare secret.txt.
    zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-j"), QStringLiteral("-P"),
                                      rightPassword, archive, file.fileName()});
    EXPECT_TRUE(zip.waitForFinished(20000));
    EXPECT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
    return archive;
}

// ASSERT_TRUE leaves only this helper when saving fails; the calling test runs on with the failure
// recorded.
void addToBook(const QStringList& passwords) {
    QNCoreDataStack& stack = QNPasswordManager::shared().stack();
    for (const QString& password : passwords)
        stack.backgroundContext().insert<PassowrdNote>()->setPassword(password);
    ASSERT_TRUE(stack.saveContext());
}

// The password book holds exactly these passwords.
void setBook(const QStringList& passwords) {
    QNCoreDataStack& stack = QNPasswordManager::shared().stack();
    for (const auto& note : stack.backgroundContext().fetch<PassowrdNote>())
        stack.backgroundContext().remove(note);
    // Also saves the removals above: addToBook() saves the context even when the list is empty,
    // which is how a case gets an empty book.
    addToBook(passwords);
}

/// Answers every password question of a job with the password sheet on the window.
class SheetDelegate : public QNLAWrapperDelegate {
public:
    explicit SheetDelegate(QWidget* window)
        : presenter(window) {}
    // Counts before it blocks on the sheet, so a test can see that a further question has come
    // while nobody has answered it yet.
    QNPasswordAnswer unarchiverNeedPassword(QNLAWrapper& wrapper) override {
        ++questions;
        // The cast throws unless the wrapper carries a QNFile by value, which the constructor of
        // Job provides.
        const QNFile file = std::any_cast<QNFile>(wrapper.archiveObject());
        return PasswordPrompt::requestPasswordSynchronously(file, wrapper.shared_from_this(), presenter);
    }
    // Turns null when the window is destroyed, so a late question does not meet a dangling
    // pointer.
    QPointer<QWidget> presenter;
    // Atomic because the test polls it while the job is still running.
    std::atomic<int> questions{0};
};

// One extraction, started by the constructor, together with the outcome it reports. The completion
// handler captures this, so a Job must not be moved and has to outlive the extraction; wait for
// done() before it goes out of scope.
struct Job {
    std::shared_ptr<QNLAWrapper> wrapper = QNLAWrapper::create();
    std::shared_ptr<SheetDelegate> delegate;
    QString destination;
    // Empty until the completion handler has run, which is what done() tests; read the value only
    // after that.
    std::optional<bool> succeeded;
    bool cancelled = false;
    bool pwdFailedBreak = false;

    Job(const QString& archive, QWidget* window, const QStringList& tryPasswords = {}) {
        delegate = std::make_shared<SheetDelegate>(window);
        destination =
            TestSession::instance().makeFolder(QFileInfo(archive).baseName() + QStringLiteral("-out"));
        QNFile file;
        file.fileObject = platform::LocalFile::make(archive);
        // Has to be set before the job starts: the delegate takes the file for the sheet from here
        // as soon as a question comes.
        wrapper->setArchiveObject(file);
        wrapper->setDelegate(delegate);
        QNLAUnarchiveRequest request;
        request.archivePath = archive;
        request.desDir = destination;
        // Passwords the job tries by itself before it asks the delegate. With an empty list the
        // first question comes without any of the book having been tried.
        request.tryPasswords = tryPasswords;
        QNLAUnarchiveHandlers handlers;
        handlers.compelete = [this](bool ok, bool stopped, std::optional<QString>, QNLABaseWrapper& result) {
            cancelled = stopped;
            // Without a password record the result reads as false, so a job that fails for some
            // other reason is not taken for a refused password.
            pwdFailedBreak = result.inputPwdStruct() && result.inputPwdStruct()->pwdFailedBreak;
            // Set last, since done() looks at this member: once it holds a value, the two flags
            // above are filled in.
            succeeded = ok;
        };
        wrapper->unarchiveFile(request, handlers);
    }
    bool done() const { return succeeded.has_value(); }
    QByteArray extracted() const {
        // Searches subfolders too, so the tests do not depend on where below the destination the
        // file lands. When nothing was extracted the result is empty, which is what the
        // unsuccessful cases compare with.
        QDirIterator it(destination, {QStringLiteral("secret.txt")}, QDir::Files,
                        QDirIterator::Subdirectories);
        if (!it.hasNext())
            return {};
        QFile file(it.next());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

/// Everything the process writes to standard output while it lives.
class StandardOutput {
public:
    // Redirects the file descriptor and not a C++ stream, so output from C code and libraries in
    // this process is caught too.
    StandardOutput()
        : m_path(TestSession::instance().home() + QStringLiteral("/stdout.txt")) {
        // Sends text buffered before the capture to the real output; otherwise it would end up in
        // the file.
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    // Puts the output back even when a failed ASSERT leaves the test before text() is called.
    ~StandardOutput() { restore(); }
    // Ends the capture as well as reading it: whatever is printed afterwards goes to the real
    // output and is not in the file.
    QByteArray text() {
        restore();
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    void restore() {
        if (m_saved < 0)
            return;
        // Buffered text must reach the file before the descriptor is switched back, or it would be
        // missing from text().
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        // Marks the output as restored, so the destructor does nothing after text() and the
        // descriptor is not closed twice.
        m_saved = -1;
    }
    QString m_path;
    int m_saved = -1;
};

// Polls until the window has an open password sheet. The assignment inside the condition is
// intended: the pointer is both the test and the result, and null means that no sheet came up in
// time.
PasswordInputViewController* sheetOn(QWidget* window) {
    PasswordInputViewController* sheet = nullptr;
    waitFor([&] {
        return (sheet = openDialog<PasswordInputViewController>(
                    window, QStringLiteral("PasswordInputViewController")));
    });
    return sheet;
}

MaskedPasswordBox* entryOf(PasswordInputViewController* sheet) {
    return sheet->findChild<MaskedPasswordBox*>(QStringLiteral("passwordEntry"));
}

// A missing button ends only this helper, with the button's name in the message; the test itself
// goes on.
void click(PasswordInputViewController* sheet, const char* button) {
    auto* target = sheet->findChild<QAbstractButton*>(QLatin1String(button));
    ASSERT_TRUE(target) << button;
    QTest::mouseClick(target, Qt::LeftButton);
}

// Expects an empty, masked entry. The entry then shows one dot for each typed character, so the
// right password appears as eleven dots while the real text is kept apart from text().
void typeAndConfirm(PasswordInputViewController* sheet, const QString& password) {
    QTest::keyClicks(entryOf(sheet), password);
    EXPECT_EQ(entryOf(sheet)->text(), QString(password.size(), QChar(0x25CF)));
    click(sheet, "confirmButton");
}

using Answer = std::function<void(PasswordInputViewController* sheet)>;

// The title tells what confirming will do: try the passwords of the book, or extract with what is
// in the entry.
QString confirmTitle(PasswordInputViewController* sheet) {
    return sheet->findChild<QAbstractButton*>(QStringLiteral("confirmButton"))->text();
}

// The last two are separate failures: wrongPassword is a job that ended with pwdFailedBreak,
// cancelled is one whose handler was told that it was stopped. The test checks both flags, so one
// cannot pass for the other.
enum class Ends { opened, wrongPassword, cancelled };

// One scripted run of a job. The answers are used in order, one for each sheet, so their number is
// also the number of questions the job must ask. askedForTheBook tells whether confirming an empty
// entry sent the book as an answer, not whether the job tried it beforehand.
struct SheetCase {
    const char* name;
    QStringList book;
    bool bookTriedFirst; // the job tries the book itself before it asks
    QList<Answer> answers;
    Ends ends;
    bool askedForTheBook;
};

const SheetCase sheetCases[] = {
    {"typed", {}, false, {[](auto* s) { typeAndConfirm(s, rightPassword); }}, Ends::opened, false},
    {"chosen from the book",
     {QStringLiteral("not this one"), rightPassword},
     false,
     {[](PasswordInputViewController* s) {
         auto* combo = s->findChild<QComboBox*>(QStringLiteral("passwordComboBox"));
         combo->showPopup();
         QAbstractItemView* list = combo->view();
         // Row 1 is the second password this case puts in the book, which is the right one.
         const QModelIndex second = list->model()->index(1, 0);
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(second).center());
         EXPECT_EQ(entryOf(s)->text(), rightPassword) << "a chosen entry shows in plain";
         // The chosen password is readable although the reveal button stays off, so the button's
         // state alone does not tell what the entry shows.
         EXPECT_FALSE(s->findChild<QToolButton*>(QStringLiteral("revealPasswordButton"))->isChecked());
         EXPECT_EQ(confirmTitle(s),
                   localizedString(QStringLiteral("PasswordInputViewController.confirmButton.justExtract")));
         click(s, "confirmButton");
     }},
     Ends::opened,
     false},
    // The job has not tried the book, which holds the password: trying it opens the archive.
    {"try the book",
     {QStringLiteral("first wrong"), rightPassword},
     false,
     {[](PasswordInputViewController* s) {
         EXPECT_EQ(confirmTitle(s), localizedString(QStringLiteral(
                                        "PasswordInputViewController.confirmButton.extractWithPwNote")));
         click(s, "confirmButton");
     }},
     Ends::opened,
     true},
    // The job tried the book before it asked: the sheet does not offer it again, and an empty
    // entry answers no password.
    {"book tried already",
     {QStringLiteral("first wrong"), QStringLiteral("second wrong")},
     true,
     {[](PasswordInputViewController* s) {
         // Both passwords were handed to the job as tryPasswords, so none is left untried and the
         // title falls back to plain extraction in spite of a filled book.
         EXPECT_EQ(confirmTitle(s),
                   localizedString(QStringLiteral("PasswordInputViewController.confirmButton.justExtract")));
         click(s, "confirmButton");
     }},
     Ends::wrongPassword,
     false},
    // Tried from the book and refused, the book is not offered at the next question.
    {"book refused, then typed",
     {QStringLiteral("third wrong")},
     false,
     {[](PasswordInputViewController* s) { click(s, "confirmButton"); },
      [](PasswordInputViewController* s) {
          // The only password of the book was refused after the first sheet, so this second sheet
          // has nothing left to offer from it.
          EXPECT_EQ(confirmTitle(s),
                    localizedString(QStringLiteral("PasswordInputViewController.confirmButton.justExtract")));
          typeAndConfirm(s, rightPassword);
      }},
     Ends::opened,
     true},
    {"wrong, then right",
     {},
     false,
     {[](auto* s) { typeAndConfirm(s, QStringLiteral("wr0ng guess")); },
      [](auto* s) { typeAndConfirm(s, rightPassword); }},
     Ends::opened,
     false},
    {"wrong, then cancelled",
     {},
     false,
     {[](auto* s) { typeAndConfirm(s, QStringLiteral("wr0ng guess")); },
      [](auto* s) { click(s, "cancelButton"); }},
     Ends::cancelled,
     false},
    {"cancelled",
     {QStringLiteral("in the book")},
     false,
     {[](auto* s) { click(s, "cancelButton"); }},
     Ends::cancelled,
     false},
    {"escape", {}, false, {[](auto* s) { QTest::keyClick(s, Qt::Key_Escape); }}, Ends::cancelled, false},
};

} // namespace

TEST(PasswordSheet, AnswersTheLibrarysQuestionsAndNeverShowsThePassword) {
    // Made before the first job, so the capture covers all the cases. googletest prints to
    // standard output too, so messages of failures inside the loop go to the captured file.
    StandardOutput output;
    int n = 0;
    platform::UsageReports::start(QStringLiteral("user"), QStringLiteral("NZ"));
    for (const SheetCase& c : sheetCases) {
        SCOPED_TRACE(c.name);
        const int bookUses = prompts_test::usageEvents("Passwordbook_Extract");
        // The book has to be in place before the job starts, because the first question may follow
        // at once.
        setBook(c.book);
        auto window = prompts_test::shownWindow();
        // The running number gives each case an archive and an output folder of its own name, so
        // files of an earlier case cannot pass for this one's.
        Job job(makeEncryptedZip(QStringLiteral("case%1").arg(n++)), window.get(),
                c.bookTriedFirst ? c.book : QStringList());
        for (const Answer& answer : c.answers) {
            PasswordInputViewController* sheet = sheetOn(window.get());
            ASSERT_TRUE(sheet);
            // Holds for the second sheet of a case too: a refused guess is not carried over into
            // the new entry.
            EXPECT_TRUE(entryOf(sheet)->isMasked());
            EXPECT_TRUE(entryOf(sheet)->text().isEmpty());
            EXPECT_TRUE(sheet->findChild<QLabel*>(QStringLiteral("secondaryField"))
                            ->text()
                            .endsWith(QStringLiteral(".zip")));
            answer(sheet);
            // The next question, if any, makes a new sheet.
            ASSERT_TRUE(waitFor([&] {
                // Each of these signs shows that the answered sheet is done with: the job ended,
                // no sheet is open, or a second question was counted. The last one covers a new
                // sheet that follows so quickly that the moment without one is missed.
                return job.done() ||
                       !openDialog<PasswordInputViewController>(
                           window.get(), QStringLiteral("PasswordInputViewController")) ||
                       job.delegate->questions > 1;
            }));
        }
        ASSERT_TRUE(waitFor([&] { return job.done(); }));
        EXPECT_EQ(*job.succeeded, c.ends == Ends::opened);
        EXPECT_EQ(job.cancelled, c.ends == Ends::cancelled);
        EXPECT_EQ(job.pwdFailedBreak, c.ends == Ends::wrongPassword);
        EXPECT_EQ(job.delegate->questions, c.answers.size());
        EXPECT_EQ(job.extracted(), c.ends == Ends::opened ? content : QByteArray());
        // Read after the job has ended: in "book refused, then typed" it is still true although a
        // typed password opened the archive.
        EXPECT_EQ(job.wrapper->isTry(), c.askedForTheBook);
        EXPECT_EQ(prompts_test::usageEvents("Passwordbook_Extract") - bookUses, c.askedForTheBook ? 1 : 0);
    }

    // Entries still waiting to be written would be missing from the file read next.
    AppLogger::flush();
    QFile log(appLogFileURL().toLocalFile());
    const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    // Also gives standard output back, so failures of the checks below are printed normally.
    const QByteArray printed = output.text();
    // The dot is searched for as well, so text copied from the masked entry, which would give away
    // the password's length, is found too.
    for (const QString& secret : {rightPassword, QStringLiteral("wr0ng guess"), QString(QChar(0x25CF))}) {
        EXPECT_FALSE(logged.contains(secret.toUtf8())) << "log";
        EXPECT_FALSE(printed.contains(secret.toUtf8())) << "standard output";
    }
}

TEST(PasswordSheet, QuestionsOfSeveralJobsTakeTurnsOnTheirWindow) {
    auto window = prompts_test::shownWindow();
    Job first(makeEncryptedZip(QStringLiteral("first")), window.get());
    Job second(makeEncryptedZip(QStringLiteral("second")), window.get());
    // Counts the sheet on show and the one waiting behind it, so two are pending while only one is
    // visible.
    ASSERT_TRUE(waitFor([&] { return platform::Sheet::pendingCount(window.get()) == 2; }));
    EXPECT_EQ(window->findChildren<PasswordInputViewController*>().size(), 2);
    PasswordInputViewController* shown = sheetOn(window.get());
    ASSERT_TRUE(shown);
    int visible = 0;
    for (auto* sheet : window->findChildren<PasswordInputViewController*>())
        visible += sheet->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 1);

    typeAndConfirm(shown, rightPassword);
    ASSERT_TRUE(waitFor([&] {
        auto* next = openDialog<PasswordInputViewController>(window.get(),
                                                             QStringLiteral("PasswordInputViewController"));
        // Comparing with the answered sheet matters: it may still be open for a moment, and the
        // cancel below must reach the other job's sheet.
        return next && next != shown;
    }));
    click(sheetOn(window.get()), "cancelButton");
    ASSERT_TRUE(waitFor([&] { return first.done() && second.done(); }));
    // Which job asked first is the library's affair; one opened and one was declined.
    EXPECT_NE(*first.succeeded, *second.succeeded);
}

TEST(PasswordSheet, AClosedWindowAnswersItsQuestionsAsCancelled) {
    auto window = prompts_test::shownWindow();
    Job open(makeEncryptedZip(QStringLiteral("open")), window.get());
    Job waiting(makeEncryptedZip(QStringLiteral("waiting")), window.get());
    ASSERT_TRUE(waitFor([&] { return platform::Sheet::pendingCount(window.get()) == 2; }));
    // One close has to settle both questions, including the one whose sheet was still waiting for
    // its turn.
    window->close();
    ASSERT_TRUE(waitFor([&] { return open.done() && waiting.done(); }));
    EXPECT_FALSE(*open.succeeded);
    EXPECT_FALSE(*waiting.succeeded);
    EXPECT_TRUE(open.cancelled && waiting.cancelled) << "no password was refused";

    // A window that is not shown gets no sheet: the question is cancelled at once.
    Job late(makeEncryptedZip(QStringLiteral("late")), window.get());
    ASSERT_TRUE(waitFor([&] { return late.done(); }));
    EXPECT_FALSE(*late.succeeded);
    EXPECT_TRUE(late.cancelled);
    // The delegate was asked, so the cancel came from the prompt and not from a job that ended
    // before its question.
    EXPECT_EQ(late.delegate->questions, 1);
    EXPECT_EQ(platform::Sheet::pendingCount(window.get()), 0);
}

// The library's side of the answers, without a sheet: a book that holds nothing untried ends
// the job rather than asking for ever, and a cancel ends it as cancelled.
TEST(PasswordSheet, TheLibraryEndsOnABookWithNothingNewAndOnACancel) {
    // Gives the prepared answers in order. Once they run out it answers an empty password, so an
    // unexpected question does not block the job but shows up as a wrong count.
    struct Scripted : QNLAWrapperDelegate {
        QList<QNPasswordAnswer> answers;
        std::atomic<int> questions{0};
        QNPasswordAnswer unarchiverNeedPassword(QNLAWrapper&) override {
            ++questions;
            return answers.isEmpty() ? QNPasswordAnswer::password({}) : answers.takeFirst();
        }
    };
    const QNPasswordAnswer book = QNPasswordAnswer::tryPasswordBook({QStringLiteral("wrong"), QString()});
    struct Case {
        const char* name;
        QList<QNPasswordAnswer> answers;
        int questions;
        bool cancelled;
    };
    // In the first case the job asks, refuses the book, asks again and finds nothing untried in
    // the same book, so it ends after two questions with a wrong password. In the last case the
    // second question gets the right password and the archive opens.
    const Case cases[] = {
        {"the same book twice", {book, book}, 2, false},
        {"a cancel", {QNPasswordAnswer::cancel()}, 1, true},
        {"the book, then the password", {book, QNPasswordAnswer::password(rightPassword)}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // c refers into the array, so the difference of the addresses is the index of the case:
        // scripted0, scripted1, scripted2.
        const QString archive = makeEncryptedZip(QStringLiteral("scripted%1").arg(&c - cases));
        auto delegate = std::make_shared<Scripted>();
        delegate->answers = c.answers;
        auto wrapper = QNLAWrapper::create();
        wrapper->setDelegate(delegate);
        QNLAUnarchiveRequest request;
        request.archivePath = archive;
        request.desDir = QFileInfo(archive).path();
        std::optional<bool> succeeded;
        bool cancelled = false;
        bool wrongPassword = false;
        QNLAUnarchiveHandlers handlers;
        // Captures the locals by reference, so the wait for succeeded below must finish before
        // this round of the loop ends.
        handlers.compelete = [&](bool ok, bool stopped, std::optional<QString>, QNLABaseWrapper& result) {
            succeeded = ok;
            cancelled = stopped;
            wrongPassword = result.inputPwdStruct() && result.inputPwdStruct()->pwdFailedBreak;
        };
        wrapper->unarchiveFile(request, handlers);
        ASSERT_TRUE(waitFor([&] { return succeeded.has_value(); }));
        // The last answer decides: only a case that ends with the right password can open the
        // archive.
        const bool opens = c.answers.last() == QNPasswordAnswer::password(rightPassword);
        EXPECT_EQ(*succeeded, opens);
        EXPECT_EQ(cancelled, c.cancelled);
        EXPECT_EQ(wrongPassword, !opens && !c.cancelled);
        EXPECT_EQ(delegate->questions, c.questions);
        // What the job refused is what a later sheet no longer offers.
        const QStringList untried =
            wrapper->untriedPasswords({QStringLiteral("wrong"), QStringLiteral("other")});
        // The two cases that start with the book have had this password refused, so it is no
        // longer untried. The cancelled case tried nothing and still lists it.
        EXPECT_EQ(untried.contains(QStringLiteral("wrong")), c.answers.first() != book);
        EXPECT_TRUE(untried.contains(QStringLiteral("other")));
    }
}

TEST(PasswordSheet, AStoppedJobStopsWaitingForItsSheet) {
    auto window = prompts_test::shownWindow();
    Job job(makeEncryptedZip(QStringLiteral("stopped")), window.get());
    ASSERT_TRUE(sheetOn(window.get()));
    // The sheet is up and nobody answers it, so the job can only end if the stop itself releases
    // the waiting question.
    job.wrapper->setIsStop(true);
    ASSERT_TRUE(waitFor([&] { return job.done(); }));
    EXPECT_FALSE(*job.succeeded);
    EXPECT_TRUE(job.extracted().isEmpty());
}

TEST(PasswordSheet, RulesOfTheConfirmButtonAndOfCompletion) {
    const QStringList book{QStringLiteral("Alpha"), QStringLiteral("alphabet"), QStringLiteral("Beta")};
    using Sheet = PasswordInputViewController;
    // The book is tried only when the entry is empty and the book is not: typing one character or
    // having no passwords turns it off.
    EXPECT_TRUE(Sheet::confirmButtonState(QString(), book).isTry);
    EXPECT_FALSE(Sheet::confirmButtonState(QStringLiteral("x"), book).isTry);
    EXPECT_FALSE(Sheet::confirmButtonState(QString(), {}).isTry);
    // Matching ignores letter case and the first hit in book order wins: "ALP" begins both Alpha
    // and alphabet, and Alpha comes first. "alphab" fits only the second.
    EXPECT_EQ(Sheet::completedString(book, QStringLiteral("ALP")), QStringLiteral("Alpha"));
    EXPECT_EQ(Sheet::completedString(book, QStringLiteral("alphab")), QStringLiteral("alphabet"));
    EXPECT_EQ(Sheet::completedString(book, QStringLiteral("gamma")), std::nullopt);
    // An empty text begins every entry, so without a rule of its own it would complete to the
    // first one.
    EXPECT_EQ(Sheet::completedString(book, QString()), std::nullopt);
}

TEST(PasswordSheet, APlainEntryCompletesFromTheBookAndAMaskedOneNever) {
    auto window = prompts_test::shownWindow();
    PasswordInputViewController sheet(std::nullopt, {QStringLiteral("Summer2024"), QStringLiteral("winter")},
                                      window.get());
    sheet.show();
    MaskedPasswordBox* entry = entryOf(&sheet);
    // These letters begin Summer2024 when case is ignored, so it is the mask that prevents the
    // completion and not a missing match.
    QTest::keyClicks(entry, QStringLiteral("sum"));
    EXPECT_EQ(sheet.realPassword(), QStringLiteral("sum")) << "masked: no completion";
    EXPECT_EQ(entry->text(), QString(3, QChar(0x25CF)));

    QTest::mouseClick(sheet.findChild<QToolButton*>(QStringLiteral("revealPasswordButton")), Qt::LeftButton);
    EXPECT_FALSE(entry->isMasked());
    EXPECT_EQ(entry->text(), QStringLiteral("sum"));
    QTest::keyClicks(entry, QStringLiteral("m"));
    // Typing "summ" takes over the book's spelling, capital included. The six characters that were
    // not typed are selected, so the next key replaces them.
    EXPECT_EQ(sheet.realPassword(), QStringLiteral("Summer2024"));
    EXPECT_EQ(entry->selectedText(), QStringLiteral("er2024"));
    // Backspace takes the completion away and completes nothing anew; what stays keeps the
    // book entry's letter case.
    QTest::keyClick(entry, Qt::Key_Backspace);
    EXPECT_EQ(sheet.realPassword(), QStringLiteral("Summ"));
    // One undo brings back the whole completed password, not just the character that Backspace
    // changed.
    QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(sheet.realPassword(), QStringLiteral("Summer2024"));
}
