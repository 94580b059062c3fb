/*
 * Puts the preview's questions and errors to the user in the application's own dialogs and hands
 * answers back through the caller's callback, or as a return value in the blocking password
 * request. A password question first reads the password book off the main thread, then shows the
 * alert as a sheet and turns the pressed button into a password or no answer. The class holds no
 * state, so standard shares one instance among its callers.
 */
#include "app/Preview/StandardPreviewPrompts.h"

#include "app/Common/Notifications/NotificationsManager.h"
#include "app/Common/Passwords/OffMainThread.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Prompts/FolderPanel.h"
#include "app/Prompts/PasswordPrompt.h"
#include "app/Prompts/QNErrorAlert.h"
#include "app/Prompts/QNPasswordAlert.h"
#include "app/Prompts/QNPasswordView.h"
#include "platform/widgets/Sheet.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QPointer>

std::shared_ptr<PreviewPrompts> PreviewPrompts::standard() {
    // Built on the first call and kept until the program ends; C++ makes this initialisation run
    // once even if threads race for it.
    static const auto prompts = std::make_shared<StandardPreviewPrompts>();
    return prompts;
}

void StandardPreviewPrompts::askPassword(QWidget* window, const QString& fileName, qint64 size,
                                         PasswordPurpose purpose, QObject* context,
                                         std::function<void(std::optional<QString>)> done) {
    // Here done runs before askPassword returns, so a caller must be ready for it at once.
    if (!window) {
        done(std::nullopt);
        return;
    }
    // The book's key comes from the keychain, which may wait for a prompt: the alert's passwords
    // are read on the keychain's thread, and the alert shows once they have been read. Should the
    // context go meanwhile, so does the question that waits for this answer.
    passwords::offMainThread(
        context ? context : window, [fileName, size] { return QNPasswordAlert::Book::read(fileName, size); },
        [window = QPointer<QWidget>(window), purpose, context,
         done = std::move(done)](const QNPasswordAlert::Book& book) mutable {
            // The window may have been destroyed while the book was being read; the caller still
            // gets its one answer, none.
            if (!window) {
                done(std::nullopt);
                return;
            }
            showPasswordAlert(book, window, purpose, context, std::move(done));
        });
}

void StandardPreviewPrompts::showPasswordAlert(const QNPasswordAlert::Book& book, QWidget* window,
                                               PasswordPurpose purpose, QObject* context,
                                               std::function<void(std::optional<QString>)> done) {
    QNPasswordAlert* alert =
        QNPasswordAlert::make(book,
                              purpose == PasswordPurpose::preview ? QNPasswordAlertPurpose::preview
                                                                  : QNPasswordAlertPurpose::extract,
                              window);
    // The alert can be destroyed before the completion runs; the pointer then turns null, and the
    // result is read as the second button, a decline.
    QPointer<QNPasswordAlert> shown = alert;
    platform::Sheet::present(alert, context, [done = std::move(done), shown](int result) {
        const int response = shown ? result : alertSecondButtonReturn;
        // The caller stops its own job on a decline, so no wrapper is handed over here.
        const auto answer = Question<QString>::create(QString());
        // Has to run before wait below, since it is what settles answer.
        handlePasswordAlertResponse(response, nullptr, answer, shown);
        // Only the first button yields a password. Every other result becomes no answer rather
        // than an empty password.
        if (response != alertFirstButtonReturn) {
            done(std::nullopt);
            return;
        }
        done(answer->wait()); // already settled: returns at once
    });
}

QNPasswordAnswer StandardPreviewPrompts::requestPasswordSynchronously(
    const QNFile& file, const std::shared_ptr<QNLAWrapper>& wrapper, QPointer<QWidget> presenter) {
    return PasswordPrompt::requestPasswordSynchronously(file, wrapper, std::move(presenter));
}

void StandardPreviewPrompts::chooseFolder(QWidget* window, const QString& message, const QString& prompt,
                                          const std::optional<QUrl>& directory, QObject* context,
                                          std::function<void(std::optional<QUrl>)> done) {
    if (!window)
        return;
    // An absent directory becomes an empty string, as a URL that is not a local file does in
    // toLocalFile.
    const FolderPanel::Options options{directory ? directory->toLocalFile() : QString(), prompt, message};
    FolderPanel::choose(window, options, context, [done = std::move(done)](std::optional<QString> folder) {
        done(folder ? std::optional<QUrl>(QUrl::fromLocalFile(*folder)) : std::nullopt);
    });
}

void StandardPreviewPrompts::showError(QWidget* window, QNError error, const QUrl& fileURL) {
    // An empty URL is passed on as no file at all rather than as an empty address.
    showErrorAlert(error, window, fileURL.isEmpty() ? std::nullopt : std::optional<QUrl>(fileURL));
}

QString StandardPreviewPrompts::passwordFailureText() const {
    return localizedString(QStringLiteral("Error.Password"));
}

// Uses the same text entry as passwordFailureText, so the alert and the listing say the same.
void StandardPreviewPrompts::showPasswordError(QWidget* window) {
    if (!window)
        return;
    platform::Sheet::Alert alert;
    alert.message = localizedString(QStringLiteral("Error.Password"));
    alert.buttons = {localizedString(QStringLiteral("Error.OK"))};
    // Index into buttons: the lone OK at 0 is also the cancel button.
    alert.cancelButton = 0;
    alert.style = platform::Sheet::Alert::Style::Critical;
    platform::Sheet::alert(window, alert, window, [](int) {});
}

void StandardPreviewPrompts::extractionFinished(bool succeeded, const QString& path) {
    // The manager posts nothing while "SendNotification" is off.
    if (succeeded)
        NotificationsManager::shared().showExtractSuccessNotification(path);
    else
        NotificationsManager::shared().showExtractFailedNotification(path);
}
