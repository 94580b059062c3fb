#include "app/Prompts/QNErrorAlert.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/QNSendEmail.h"
#include "platform/widgets/Sheet.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

void showErrorAlert(QNError error, QWidget* window, const std::optional<QUrl>& fileURL,
                    std::function<void(int response)> completion) {
    if (!window)
        return;
    platform::Sheet::Alert alert;
    alert.message = localizedDescription(error);
    alert.buttons = {localizedString(QStringLiteral("Error.OK")),
                     localizedString(QStringLiteral("Error.Email.ContactUS"))};
    // Escape and a closing window only dismiss the alert; they never write to support.
    alert.cancelButton = 0;
    alert.style = platform::Sheet::Alert::Style::Critical;
    QMessageBox* box = platform::Sheet::alert(
        window, alert, window, [window, fileURL, completion = std::move(completion)](int button) {
            const int response = alertFirstButtonReturn + std::max(button, 0);
            if (completion) {
                completion(response);
                return;
            }
            // A mail program that cannot be started, or finds no mail client, is said, not
            // passed over in silence.
            if (response == alertSecondButtonReturn && fileURL)
                QNSendEmail::sendSupportEmail(*fileURL, window, [window](bool composed) {
                    if (!composed)
                        showErrorAlert(QNError::noEmailSupport, window, false);
                });
        });
    // Neither button takes the keyboard focus, so that a key pressed by chance answers nothing.
    for (QAbstractButton* button : box->buttons())
        button->setFocusPolicy(Qt::NoFocus);
}

void showErrorAlert(QNError error, QWidget* window, bool showCancel,
                    std::function<void(int response)> completion) {
    if (!window)
        return;
    platform::Sheet::Alert alert;
    alert.message = localizedDescription(error);
    alert.buttons = {localizedString(QStringLiteral("Error.OK"))};
    if (showCancel)
        alert.buttons << localizedString(QStringLiteral("Error.Cancel"));
    alert.cancelButton = showCancel ? 1 : 0;
    alert.style = platform::Sheet::Alert::Style::Critical;
    platform::Sheet::alert(window, alert, window, [completion = std::move(completion)](int button) {
        if (completion)
            completion(alertFirstButtonReturn + std::max(button, 0));
    });
}
