#include "app/Common/Support/QNSendEmail.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/AppLogger.h"

#include <QFileInfo>
#include <QProcess>

QStringList QNSendEmail::emailArguments(const QUrl& attachment, const QString& logFile,
                                        const QString& recipient) {
    QStringList arguments{
        QStringLiteral("--utf8"),
        QStringLiteral("--subject"),
        localizedString(QStringLiteral("Error.Extract.SupportEmail.Subject")),
        QStringLiteral("--body"),
        localizedString(QStringLiteral("Error.Extract.SupportEmail.Body")),
        QStringLiteral("--attach"),
        attachment.isLocalFile() ? attachment.toLocalFile() : attachment.toString(),
    };
    if (!logFile.isEmpty())
        arguments << QStringLiteral("--attach") << logFile;
    // An address is never taken for an option.
    if (!recipient.isEmpty() && !recipient.startsWith(QLatin1Char('-')))
        arguments << recipient;
    return arguments;
}

bool QNSendEmail::sendSupportEmail(const std::optional<QUrl>& attachment) {
    if (!attachment)
        return true;
    // The line makes sure this run's log exists, and the flush that it is whole on disk.
    APP_LOG_INFO("Composing the support e-mail");
    AppLogger::instance().flush();
    QString logFile = appLogFileURL().toLocalFile();
    if (!QFileInfo::exists(logFile))
        logFile.clear();
    const QString recipient = braxen::Addresses::value(braxen::Addresses::supportEmail);
    return QProcess::startDetached(QStringLiteral("xdg-email"),
                                   emailArguments(*attachment, logFile, recipient));
}
