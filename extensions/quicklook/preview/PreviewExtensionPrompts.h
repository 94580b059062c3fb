#pragma once

#include "app/Preview/StandardPreviewPrompts.h"

/// The prompts of the stand-alone preview. It keeps none of the application's passwords or
/// settings and asks for none: every password question is answered with the empty password, so
/// an archive that needs one shows what the library lists without it, and a wrong password is
/// only noted on standard output. It sends no notifications. Errors are the application's alerts.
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
    void showPasswordError(QWidget* window) override;
    void extractionFinished(bool succeeded, const QString& path) override;
};
