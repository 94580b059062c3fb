#include "app/Prompts/PasswordPrompt.h"

#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Prompts/PasswordInputViewController.h"
#include "archive/QNLAWrapper.h"
#include "platform/core/UsageReports.h"
#include "platform/widgets/Sheet.h"

#include <QWidget>

void PasswordPrompt::present(const PasswordQuestion::Ptr& question, const QNFile& file, QWidget* presenter,
                             const QStringList& book,
                             std::function<QStringList(const QStringList&)> untried) {
    QWidget* window = presenter ? presenter->window() : nullptr;
    if (!window || !window->isVisible()) {
        question->cancel();
        return;
    }
    auto* sheet = new PasswordInputViewController(file, book, window, std::move(untried));
    sheet->setObjectName(QStringLiteral("PasswordInputViewController"));
    sheet->confirmClosure = [question, sheet] { question->answer(sheet->answer()); };
    sheet->cancelClosure = [question] { question->cancel(); };
    // The sheet is deleted with its window; a sheet that never finished answers as cancelled.
    question->cancelWhenDestroyed(sheet);
    // A job that stops while it asks (its row removed, say) takes its sheet away; after an
    // answer the sheet has closed already and this does nothing.
    question->whenSettled(sheet, [sheet] { sheet->cancelAction(); });
    platform::Sheet::present(sheet, sheet, [question](int) { question->cancel(); });
}

QNPasswordAnswer PasswordPrompt::requestPasswordSynchronously(const QNFile& file,
                                                              const std::shared_ptr<QNLAWrapper>& wrapper,
                                                              QPointer<QWidget> presenter) {
    const std::weak_ptr<QNLAWrapper> weakWrapper = wrapper;
    // Read on this job thread, never on the main one: the book's key comes from the keychain,
    // which may wait for a prompt. The sheet reads it afresh for every question.
    const QStringList notes = QNPasswordManager::shared().retrievePasswordNotes();
    const QNPasswordAnswer answer = PasswordQuestion::ask(
        QNPasswordAnswer::cancel(),
        [file, presenter, weakWrapper, notes](const PasswordQuestion::Ptr& question) {
            present(question, file, presenter.data(), notes, [weakWrapper](const QStringList& book) {
                const auto job = weakWrapper.lock();
                return job ? job->untriedPasswords(book) : book;
            });
        },
        [weakWrapper] {
            const auto job = weakWrapper.lock();
            return !job || job->isStop();
        });
    if (answer.kind() == QNPasswordAnswer::Kind::tryPasswordBook && wrapper) {
        const bool triedBefore = wrapper->isTry();
        wrapper->setIsTry(true);
        // The person chose to let the password book be tried.
        if (!triedBefore)
            platform::UsageReports::event(QStringLiteral("Passwordbook_Extract"));
    }
    return answer;
}
