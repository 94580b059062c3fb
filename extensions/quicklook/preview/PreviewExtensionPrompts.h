#pragma once

#include "app/Preview/StandardPreviewPrompts.h"

/// The prompts of the stand-alone preview: it asks for a password every time and offers no
/// remembered one, and it sends no notifications, since it keeps none of the application's
/// settings or passwords. Errors are the application's alerts.
class PreviewExtensionPrompts : public StandardPreviewPrompts {
public:
    void askPassword(QWidget* window, const QString& fileName, qint64 size, PasswordPurpose purpose,
                     QObject* context, std::function<void(std::optional<QString> password)> done) override;
    /// The preview writes only into a drop folder, so there is nothing to choose; none.
    void chooseFolder(QWidget* window, const QString& message, const QString& prompt,
                      const std::optional<QUrl>& directory, QObject* context,
                      std::function<void(std::optional<QUrl> folder)> done) override;
    void extractionFinished(bool succeeded, const QString& path) override;
};
