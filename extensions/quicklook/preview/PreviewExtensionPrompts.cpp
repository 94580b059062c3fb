#include "extensions/quicklook/preview/PreviewExtensionPrompts.h"

#include "app/Common/Settings/LocalizedString.h"
#include "platform/widgets/Sheet.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>

void PreviewExtensionPrompts::askPassword(QWidget* window, const QString& fileName, qint64,
                                          PasswordPurpose purpose, QObject* context,
                                          std::function<void(std::optional<QString>)> done) {
    if (!window) {
        done(std::nullopt);
        return;
    }
    // The application's alert offers the password book; this one only takes what is typed.
    auto* dialog = new QInputDialog(window);
    dialog->setObjectName(QStringLiteral("passwordPrompt"));
    dialog->setWindowTitle(localizedString(QStringLiteral("QNPasswordAlert.Pwd.Title")));
    dialog->setLabelText(fileName + QLatin1Char('\n') +
                         (purpose == PasswordPurpose::preview
                              ? localizedString(QStringLiteral("QNPasswordAlert.Pwd.Message.Preview"))
                              : localizedString(QStringLiteral("QNPasswordAlert.Pwd.Message"))));
    dialog->setTextEchoMode(QLineEdit::Password);
    dialog->setOkButtonText(localizedString(QStringLiteral("QNPasswordAlert.Pwd.OK")));
    dialog->setCancelButtonText(localizedString(QStringLiteral("QNPasswordAlert.Pwd.Cancel")));
    QPointer<QInputDialog> shown = dialog;
    platform::Sheet::present(dialog, context, [done = std::move(done), shown](int result) {
        if (result != QDialog::Accepted || !shown) {
            done(std::nullopt);
            return;
        }
        done(shown->textValue());
    });
}

void PreviewExtensionPrompts::chooseFolder(QWidget*, const QString&, const QString&,
                                           const std::optional<QUrl>&, QObject*,
                                           std::function<void(std::optional<QUrl>)> done) {
    done(std::nullopt);
}

void PreviewExtensionPrompts::extractionFinished(bool, const QString&) {}
