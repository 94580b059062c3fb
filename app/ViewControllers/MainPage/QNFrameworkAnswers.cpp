/*
 * Passes a worker thread's questions and progress reports to the main page and brings the answers
 * back. The row concerned travels inside the wrapper, and a State held by shared pointer links the
 * two threads, so queued work may outlive this object. Questions block the calling thread until an
 * answer, a stop or close() ends the wait; progress reports are queued and forgotten. After
 * close(), no question waits for the user.
 */
#include "app/ViewControllers/MainPage/QNFrameworkAnswers.h"

#include "app/Common/Operations/QNFile.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Prompts/PasswordPrompt.h"
#include "app/ViewControllers/MainPage/QNExtractionWorkflow.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "platform/widgets/Sheet.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>

namespace {

// Copies the row's record out of the std::any. The pointer form of any_cast gives null for another
// type instead of throwing, so a wrapper without a QNFile yields nullopt.
std::optional<QNFile> rowRecord(const QNLABaseWrapper& wrapper) {
    const std::any object = wrapper.archiveObject();
    if (const QNFile* file = std::any_cast<QNFile>(&object))
        return *file;
    return std::nullopt;
}

} // namespace

QNFrameworkAnswers::QNFrameworkAnswers(QNViewController* page)
    : m_state(std::make_shared<State>()) {
    m_state->page = page;
    m_state->presenter = page;
}

QNFrameworkAnswers::~QNFrameworkAnswers() {
    close();
}

// Sets the flag and notifies under the same mutex the waiters hold when they test it, so no wakeup
// falls between test and wait. The flag is never cleared, and calling this again does no harm.
void QNFrameworkAnswers::close() {
    const std::lock_guard lock(m_state->mutex);
    m_state->closed = true;
    m_state->changed.notify_all();
}

QNPasswordAnswer QNFrameworkAnswers::unarchiverNeedPassword(QNLAWrapper& wrapper) {
    const std::optional<QNFile> file = rowRecord(wrapper);
    // Without a record there is nothing to ask about, so the answer is an empty password, not a
    // cancel.
    if (!file)
        return QNPasswordAnswer::password({});
    QPointer<QWidget> presenter;
    {
        // The page's pointer is handed over under the lock that close() takes as it goes.
        const std::lock_guard lock(m_state->mutex);
        if (m_state->closed)
            return QNPasswordAnswer::cancel();
        presenter = m_state->presenter;
    }
    // The mutex is already released here. Held through this blocking call, it would make close()
    // wait for the prompt to end.
    return PasswordPrompt::requestPasswordSynchronously(*file, wrapper.shared_from_this(), presenter);
}

// Queues a sheet on the main thread and waits for its button. Call it from a worker: on the main
// thread the queued lambda could not run while this waits. Stop, close or a missing record all
// give false.
bool QNFrameworkAnswers::unarchiverContinueWithError(QNLAWrapper& wrapper) {
    if (wrapper.isStop())
        return false;
    const std::optional<QNFile> file = rowRecord(wrapper);
    if (!file || !file->fileObject)
        return false;

    struct Answer {
        bool answered = false;
        bool yes = false;
    };
    // Shared with the lambda because a stop can end the wait while the sheet is still open; a late
    // click then writes to memory that still exists.
    auto answer = std::make_shared<Answer>();
    const std::shared_ptr<State> state = m_state;
    const QString name = file->fileObject->name();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, answer, name] {
            auto finish = [state, answer](bool yes) {
                const std::lock_guard lock(state->mutex);
                answer->answered = true;
                answer->yes = yes;
                state->changed.notify_all();
            };
            QNViewController* page = state->page;
            if (!page || !page->window() || !page->isVisible()) {
                finish(false);
                return;
            }
            platform::Sheet::Alert alert;
            alert.message = localizedString(QStringLiteral("Extracting.Error.Message"));
            alert.informativeText = name;
            alert.buttons = {localizedString(QStringLiteral("Extracting.Error.Continue")),
                             localizedString(QStringLiteral("Error.Cancel"))};
            alert.cancelButton = 1;
            alert.style = platform::Sheet::Alert::Style::Critical;
            // A sheet that goes without an answer (its window closed) answers no.
            platform::Sheet::alert(page->window(), alert, page,
                                   [finish](int button) { finish(button == 0); });
        },
        Qt::QueuedConnection);

    std::unique_lock lock(state->mutex);
    // Nothing here notifies when a job is stopped, so the wait is cut into 100 ms slices and
    // isStop() is tested after each.
    while (!answer->answered && !state->closed && !wrapper.isStop())
        state->changed.wait_for(lock, std::chrono::milliseconds(100));
    return answer->answered && answer->yes && !wrapper.isStop();
}

// For extracted 4 and parsed 10 the text gets 3 and 10; for parsed 0 it takes the unknown-total
// wording with 3.
QString QNFrameworkAnswers::extractedItemCountText(int extracted, int parsed) {
    // 32-bit, as the library counts.
    const qint32 done = qint32(extracted) - 1;
    if (parsed < 1)
        return localizedString(QStringLiteral("QNViewController.extracting.extractedOfUnknownTotalNum"))
            .replace(QLatin1String("%d"), QString::number(done));
    return localizedString(QStringLiteral("QNViewController.extracting.extractedOfKnownTotalNum"))
        .replace(QLatin1String("%CUR%"), QString::number(done))
        .replace(QLatin1String("%TOT%"), QString::number(parsed));
}

void QNFrameworkAnswers::unarchiverDidExtracted(QNLAWrapper& wrapper, int numberOfItemsExtracted,
                                                int numberOfParsedItems) {
    const std::optional<QNFile> file = rowRecord(wrapper);
    if (!file || !file->fileObject)
        return;
    const size_t hash = file->fileObject->hash();
    const QString text = extractedItemCountText(numberOfItemsExtracted, numberOfParsedItems);
    const std::shared_ptr<State> state = m_state;
    // The calling thread never waits for the row.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [state, hash, text] {
            QNViewController* page = state->page;
            if (!page)
                return;
            // The row is looked up by hash when the lambda runs, since rows may have moved or gone
            // since it was queued.
            const auto row = page->extraction()->indexOfFile(hash);
            if (!row)
                return;
            QNFile record = page->files()[*row];
            record.secondaryProgressText = text;
            page->fileListViewController()->updateFile(*row, record);
        },
        Qt::QueuedConnection);
}
