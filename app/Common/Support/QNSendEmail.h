#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

/// The support e-mail about a file whose job failed, composed in the desktop's mail program
/// with the file and the application's log attached; the user sends or discards it there.
class QNSendEmail {
public:
    QNSendEmail() = delete;

    /// Opens the composer and returns at once. `finished` runs on the main thread once the mail
    /// program has ended, while `context` lives: false when there is none, or when it found no
    /// mail client or failed (callers report QNError::noEmailSupport).
    static void sendSupportEmail(const QUrl& attachment, QObject* context,
                                 std::function<void(bool composed)> finished);

    /// The mail program's arguments: subject, body, the attachment, the log file when given,
    /// then the recipient when there is one.
    static QStringList emailArguments(const QUrl& attachment, const QString& logFile,
                                      const QString& recipient);
};
