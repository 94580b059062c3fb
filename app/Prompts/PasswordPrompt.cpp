#include "app/Prompts/PasswordPrompt.h"

#include "app/Prompts/PasswordInputViewController.h"
#include "archive/QNLAWrapper.h"
#include "platform/core/UsageReports.h"
#include "platform/widgets/Sheet.h"

#include <QWidget>

QString PasswordPrompt::passwordFor(const PasswordAnswer& answer) {
    return answer.isCancel || answer.isTry ? QString() : answer.password;
}

void PasswordPrompt::present(const PasswordQuestion::Ptr& question, const QNFile& file, QWidget* presenter) {
    QWidget* window = presenter ? presenter->window() : nullptr;
    if (!window || !window->isVisible()) {
        question->cancel();
        return;
    }
    auto* sheet = new PasswordInputViewController(file, window);
    sheet->setObjectName(QStringLiteral("PasswordInputViewController"));
    sheet->confirmClosure = [question, sheet] {
        question->answer({sheet->realPassword(), sheet->isTry(), false});
    };
    sheet->cancelClosure = [question] { question->cancel(); };
    // The sheet is deleted with its window; a sheet that never finished answers as cancelled.
    question->cancelWhenDestroyed(sheet);
    // A job that stops while it asks (its row removed, say) takes its sheet away; after an
    // answer the sheet has closed already and this does nothing.
    question->whenSettled(sheet, [sheet] { sheet->cancelAction(); });
    platform::Sheet::present(sheet, sheet, [question](int) { question->cancel(); });
}

QString PasswordPrompt::requestPasswordSynchronously(const QNFile& file,
                                                     const std::shared_ptr<QNLAWrapper>& wrapper,
                                                     QPointer<QWidget> presenter) {
    const std::weak_ptr<QNLAWrapper> weakWrapper = wrapper;
    const PasswordAnswer answer = PasswordQuestion::ask(
        PasswordAnswer{QString(), false, true},
        [file, presenter](const PasswordQuestion::Ptr& question) {
            present(question, file, presenter.data());
        },
        [weakWrapper] {
            const auto job = weakWrapper.lock();
            return !job || job->isStop();
        });
    if (answer.isTry && wrapper) {
        const bool triedBefore = wrapper->isTry();
        wrapper->setIsTry(true);
        wrapper->setIsCancel(true);
        // The person chose to let the password book be tried.
        if (!triedBefore)
            platform::UsageReports::event(QStringLiteral("Passwordbook_Extract"));
    }
    return passwordFor(answer);
}
