/*
 * Answers the prompts without asking the person anything and remembers that a password was wanted.
 * The two password methods set m_passwordAsked, which nothing here clears; showError and
 * passwordFailureText read it to choose between the encrypted-archive text and the base class's
 * answer.
 */
#include "extensions/quicklook/preview/PreviewExtensionPrompts.h"

#include "app/Common/Settings/LocalizedString.h"
#include "platform/widgets/Sheet.h"

#include <QTextStream>
#include <QWidget>

QString PreviewExtensionPrompts::encryptedText() {
    return localizedString(QStringLiteral("PreviewViewController.Error.Encrypted"));
}

// The callback runs before this returns, so a caller must be ready for its answer at once.
void PreviewExtensionPrompts::askPassword(QWidget*, const QString&, qint64, PasswordPurpose, QObject*,
                                          std::function<void(std::optional<QString>)> done) {
    m_passwordAsked = true;
    // The empty password, not a refusal: a refusal would stop the job as the person's choice.
    done(QString());
}

QNPasswordAnswer PreviewExtensionPrompts::requestPasswordSynchronously(const QNFile&,
                                                                       const std::shared_ptr<QNLAWrapper>&,
                                                                       QPointer<QWidget>) {
    m_passwordAsked = true;
    return QNPasswordAnswer::password({});
}

void PreviewExtensionPrompts::chooseFolder(QWidget*, const QString&, const QString&,
                                           const std::optional<QUrl>&, QObject*,
                                           std::function<void(std::optional<QUrl>)> done) {
    // Also answered before returning; nullopt means that no folder was chosen.
    done(std::nullopt);
}

void PreviewExtensionPrompts::showError(QWidget* window, QNError error, const QUrl& fileURL) {
    // Not damage: the entry could not be read without the password that was never asked for.
    if (error == QNError::extractError && m_passwordAsked && window) {
        platform::Sheet::Alert alert;
        alert.message = encryptedText();
        alert.buttons = {localizedString(QStringLiteral("Error.OK"))};
        alert.cancelButton = 0;
        alert.style = platform::Sheet::Alert::Style::Information;
        platform::Sheet::alert(window, alert, window, [](int) {});
        return;
    }
    // Reached by any other error, by an extractError before a password question, and when there is
    // no window to attach the alert to.
    StandardPreviewPrompts::showError(window, error, fileURL);
}

void PreviewExtensionPrompts::showPasswordError(QWidget*) {
    QTextStream(stdout) << "Password error" << Qt::endl;
}

// Follows the flag alone, since no error code is passed in to tell one failure from another.
QString PreviewExtensionPrompts::passwordFailureText() const {
    return m_passwordAsked ? encryptedText() : StandardPreviewPrompts::passwordFailureText();
}

void PreviewExtensionPrompts::extractionFinished(bool, const QString&) {}
