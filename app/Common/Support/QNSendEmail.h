#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

/// The support e-mail about a file whose job failed, composed in the desktop's mail program
/// with the file and the application's log attached; the user sends or discards it there.
class QNSendEmail {
public:
    QNSendEmail() = delete;

    /// Opens the composer; with no attachment nothing happens. False only when no mail
    /// program could be started, which callers report as QNError::noEmailSupport.
    static bool sendSupportEmail(const std::optional<QUrl>& attachment);

    /// The mail program's arguments: subject, body, the attachment, the log file when given,
    /// then the recipient when there is one.
    static QStringList emailArguments(const QUrl& attachment, const QString& logFile,
                                      const QString& recipient);
};
