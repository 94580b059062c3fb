#pragma once

#include "app/Common/Notifications/QNNotificationContent.h"
#include "app/Common/Notifications/QNUserNotificationCategory.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {
class UserNotifications;
}

inline const QString kArchiveCategory = QStringLiteral("kArchiveCategory");
inline const QString kExtractCategory = QStringLiteral("kExtractCategory");
inline const QString CloseIdentifier = QStringLiteral("CloseIdentifier");
inline const QString ArchiveIdentifier = QStringLiteral("ArchiveIdentifier");
inline const QString ExtractIdentifier = QStringLiteral("ExtractIdentifier");

/// Tells the user that a compression or an extraction has ended, when "SendNotification" is on,
/// and answers the notification's buttons: "show result" brings the main window forward and
/// selects the result in the file manager.
class NotificationsManager : public QObject {
    Q_OBJECT
public:
    /// The process's manager, made on first use from any thread; it lives on the application's
    /// thread, where presses on its notifications are answered. Calling it at launch is what
    /// makes the application answer them.
    static NotificationsManager& shared();

    /// The two categories, their button titles in the interface language of their first use.
    static const QList<QNUserNotificationCategory>& categories();

    // Each takes the path the notification's button reveals. Any thread; nothing while
    // "SendNotification" is off.
    void showArchiveSuccessNotification(const QString& path);
    void showArchiveFailedNotification(const QString& path);
    void showExtractSuccessNotification(const QString& path);
    void showExtractFailedNotification(const QString& path);

    /// Drops the notifications of the category that wait for their date; shown ones stay.
    void removeScheduledNotifications(const QString& category);
    /// Shows the content now, or at its fire date, with the category's buttons; a category
    /// that is not one of ours shows nothing.
    void deliver(const QNNotificationContent& content, const QString& category, const QString& path);
    /// Answers a press reported under that key on a notification with that user info ("ID" the
    /// category, "path" the result). Application thread.
    void handleActivation(const QString& key, const QVariantMap& userInfo);

Q_SIGNALS:
    /// The user pressed a notification's action button: the main window comes to the front.
    void openMainWindowRequested();

private:
    NotificationsManager();
    struct Kind {
        QString category;
        QString title;
        QString body;
    };
    void show(const Kind& kind, const QString& path);
    void post(const QNNotificationContent& content, const QNUserNotificationCategory& category,
              const QString& path);

    platform::UserNotifications* m_center;
    struct Scheduled {
        QString category;
        QNNotificationContent content;
        QString path;
    };
    // Notifications that wait for their fire date, by their identifier.
    QMutex m_mutex;
    QHash<QString, Scheduled> m_scheduled;
};
