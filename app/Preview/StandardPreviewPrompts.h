#pragma once

#include "app/Preview/PreviewPrompts.h"
#include "app/Prompts/QNPasswordAlert.h"

/// The preview's prompts: the application's password alert and error alerts, a folder dialog as
/// a sheet, and the desktop's notifications.
class StandardPreviewPrompts : public PreviewPrompts {
public:
    void askPassword(QWidget* window, const QString& fileName, qint64 size, PasswordPurpose purpose,
                     QObject* context, std::function<void(std::optional<QString> password)> done) override;
    /// The application's password sheet, which may also let the password book be tried.
    QNPasswordAnswer requestPasswordSynchronously(const QNFile& file,
                                                  const std::shared_ptr<QNLAWrapper>& wrapper,
                                                  QPointer<QWidget> presenter) override;
    void chooseFolder(QWidget* window, const QString& message, const QString& prompt,
                      const std::optional<QUrl>& directory, QObject* context,
                      std::function<void(std::optional<QUrl> folder)> done) override;
    void showError(QWidget* window, QNError error, const QUrl& fileURL) override;
    /// A critical alert with "Error.Password" and one OK button.
    void showPasswordError(QWidget* window) override;
    /// "Error.Password".
    QString passwordFailureText() const override;
    void extractionFinished(bool succeeded, const QString& path) override;

private:
    static void showPasswordAlert(const QNPasswordAlert::Book& book, QWidget* window, PasswordPurpose purpose,
                                  QObject* context,
                                  std::function<void(std::optional<QString> password)> done);
};
