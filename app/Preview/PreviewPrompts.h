#pragma once

#include "app/Common/Support/QNError.h"
#include "archive/QNPasswordAnswer.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNLAWrapper;
class QObject;
class QWidget;
struct QNFile;

/// The questions and reports of the archive preview: the password alert, the choose-folder
/// sheet, the error alert and the extraction notifications. The main window may hand its own
/// when it opens a preview (its notifications, its shared folder sheet); `standard()` shows the
/// application's prompts.
/// Every sheet is window-modal, opened without a nested event loop, and its completion runs
/// once, with no answer when the window goes away, unless the context object is gone.
class PreviewPrompts {
public:
    virtual ~PreviewPrompts() = default;

    enum class PasswordPurpose { preview, extract };
    /// Asks for the password of an archive; none when the user declines.
    virtual void askPassword(QWidget* window, const QString& fileName, qint64 size, PasswordPurpose purpose,
                             QObject* context, std::function<void(std::optional<QString> password)> done) = 0;

    /// Asks for the password of an extract-all job on the presenter's window, blocking the
    /// calling job thread (never the main thread) until the person answers or cancels.
    virtual QNPasswordAnswer requestPasswordSynchronously(const QNFile& file,
                                                          const std::shared_ptr<QNLAWrapper>& wrapper,
                                                          QPointer<QWidget> presenter) = 0;

    /// Lets the user choose one folder; none when cancelled. Empty texts leave the sheet's own.
    virtual void chooseFolder(QWidget* window, const QString& message, const QString& prompt,
                              const std::optional<QUrl>& directory, QObject* context,
                              std::function<void(std::optional<QUrl> folder)> done) = 0;

    /// A critical alert about the archive with the error's text.
    virtual void showError(QWidget* window, QNError error, const QUrl& fileURL) = 0;
    /// Tells that the library found the password it was given wrong.
    virtual void showPasswordError(QWidget* window) = 0;
    /// What a listing that the password did not open says.
    virtual QString passwordFailureText() const = 0;

    /// Tells the user that an extraction into `path` ended, when the settings ask for it.
    virtual void extractionFinished(bool succeeded, const QString& path) = 0;

    /// The application's password alert and error alerts, a folder dialog as a sheet, and the
    /// desktop's notifications.
    static std::shared_ptr<PreviewPrompts> standard();
};
