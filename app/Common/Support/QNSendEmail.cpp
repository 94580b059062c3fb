#include "app/Common/Support/QNSendEmail.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/AppLogger.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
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

void QNSendEmail::sendSupportEmail(const QUrl& attachment, QObject* context,
                                   std::function<void(bool composed)> finished) {
    // The line makes sure this run's log exists, and the flush that it is whole on disk.
    APP_LOG_INFO("Composing the support e-mail");
    AppLogger::instance().flush();
    QString logFile = appLogFileURL().toLocalFile();
    if (!QFileInfo::exists(logFile))
        logFile.clear();
    const QString recipient = braxen::Addresses::value(braxen::Addresses::supportEmail);
    // The mail program may start a client that outlives the window that asked; it is the
    // application's, never killed with the window.
    auto* mail = new QProcess(QCoreApplication::instance());
    mail->setProcessChannelMode(QProcess::ForwardedChannels);
    auto answer = [mail, context = QPointer<QObject>(context),
                   finished = std::move(finished)](bool composed) {
        mail->disconnect();
        mail->deleteLater();
        if (context && finished)
            finished(composed);
    };
    QObject::connect(mail, &QProcess::finished, mail, [answer](int code, QProcess::ExitStatus status) {
        // xdg-email starts, then may find no program for mailto: (3 or 4); only 0 composed.
        answer(status == QProcess::NormalExit && code == 0);
    });
    QObject::connect(mail, &QProcess::errorOccurred, mail, [answer](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answer(false);
    });
    mail->start(QStringLiteral("xdg-email"), emailArguments(attachment, logFile, recipient));
}
