#pragma once

#include "app/Preview/StandardPreviewPrompts.h"

#include <atomic>

/// The prompts of the stand-alone preview. It keeps none of the application's passwords or
/// settings and asks for none: every password question is answered with the empty password, so
/// an archive that needs one shows what the library lists without it, and a wrong password is
/// only noted on standard output. It sends no notifications. Errors are the application's alerts,
/// except that once the library has asked for a password, a failure is told as what it is: the
/// archive is encrypted, and the application's preview window opens it.
class PreviewExtensionPrompts : public StandardPreviewPrompts {
public:
    void askPassword(QWidget* window, const QString& fileName, qint64 size, PasswordPurpose purpose,
                     QObject* context, std::function<void(std::optional<QString> password)> done) override;
    QNPasswordAnswer requestPasswordSynchronously(const QNFile& file,
                                                  const std::shared_ptr<QNLAWrapper>& wrapper,
                                                  QPointer<QWidget> presenter) override;
    /// The preview writes only into a drop folder, so there is nothing to choose; none.
    void chooseFolder(QWidget* window, const QString& message, const QString& prompt,
                      const std::optional<QUrl>& directory, QObject* context,
                      std::function<void(std::optional<QUrl> folder)> done) override;
    void showError(QWidget* window, QNError error, const QUrl& fileURL) override;
    void showPasswordError(QWidget* window) override;
    QString passwordFailureText() const override;
    void extractionFinished(bool succeeded, const QString& path) override;

    /// "PreviewViewController.Error.Encrypted".
    static QString encryptedText();

private:
    // Set by a question of the library, which comes only for an archive that needs a password.
    std::atomic<bool> m_passwordAsked = false;
};
