#include "extensions/quicklook/preview/PreviewExtensionPrompts.h"

#include <QTextStream>

void PreviewExtensionPrompts::askPassword(QWidget*, const QString&, qint64, PasswordPurpose, QObject*,
                                          std::function<void(std::optional<QString>)> done) {
    // The empty password, not a refusal: a refusal would stop the job as the person's choice.
    done(QString());
}

QNPasswordAnswer PreviewExtensionPrompts::requestPasswordSynchronously(const QNFile&,
                                                                       const std::shared_ptr<QNLAWrapper>&,
                                                                       QPointer<QWidget>) {
    return QNPasswordAnswer::password({});
}

void PreviewExtensionPrompts::chooseFolder(QWidget*, const QString&, const QString&,
                                           const std::optional<QUrl>&, QObject*,
                                           std::function<void(std::optional<QUrl>)> done) {
    done(std::nullopt);
}

void PreviewExtensionPrompts::showPasswordError(QWidget*) {
    QTextStream(stdout) << "Password error" << Qt::endl;
}

void PreviewExtensionPrompts::extractionFinished(bool, const QString&) {}
