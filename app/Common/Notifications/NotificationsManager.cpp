/*
 * Builds the notifications for finished jobs, shows them at once or at a set date, and answers
 * their buttons. The four public show methods lead through a settings check to delivery, which
 * either posts directly or stores the content under an identifier and starts a timer for it. The
 * table of waiting entries is the state shared between threads and is guarded by the mutex. Each
 * posted notification carries its category and result path with it, so a later button press can be
 * answered from that data alone.
 */
#include "app/Common/Notifications/NotificationsManager.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/ActivationToken.h"
#include "platform/core/UserNotifications.h"
#include "platform/core/Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <algorithm>

namespace {

// Keys of the user info: post writes under them and handleActivation reads them back, so both
// sides must use the same ones.
const QString idKey = QStringLiteral("ID");
const QString pathKey = QStringLiteral("path");

// A missing key and a value of another type both give an empty string, which leaves callers a
// single case to handle.
QString stringValue(const QVariantMap& map, const QString& key) {
    const QVariant value = map.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The pointer leads into the static category list, which is not changed after it is built, so it
// stays valid after the return. An unknown identifier gives null.
const QNUserNotificationCategory* findCategory(const QString& identifier) {
    const auto& all = NotificationsManager::categories();
    const auto it = std::find_if(all.begin(), all.end(), [&](const QNUserNotificationCategory& category) {
        return category.categoryIdentifier == identifier;
    });
    return it == all.end() ? nullptr : &*it;
}

} // namespace

NotificationsManager& NotificationsManager::shared() {
    // Made once and kept for the whole process: jobs may still end while the application quits.
    static NotificationsManager* const instance = [] {
        auto* manager = new NotificationsManager;
        // The first caller may be on any thread, so the new manager is moved to the application's
        // thread, and m_center goes along as its child. Without an application object the manager
        // stays on the thread that made it.
        if (QCoreApplication* app = QCoreApplication::instance())
            manager->moveToThread(app->thread());
        return manager;
    }();
    return *instance;
}

NotificationsManager::NotificationsManager()
    : m_center(new platform::UserNotifications(this)) {
    // The notification's number is ignored because the record already holds the user info needed
    // for the answer. Naming this manager as the context makes the handler run on the manager's
    // thread.
    connect(m_center, &platform::UserNotifications::actionInvoked, this,
            [this](quint32, const QString& key, const platform::UserNotifications::Record& record) {
                handleActivation(key, record.userInfo, record.activationToken);
            });
}

const QList<QNUserNotificationCategory>& NotificationsManager::categories() {
    using Option = QNUserNotificationActionOption;
    // A function-local static is built once, also under concurrent first use.
    static const QList<QNUserNotificationCategory> all = [] {
        const QStringList titles{localizedString(QStringLiteral("QNNotificationContent.action.close")),
                                 localizedString(QStringLiteral("QNNotificationContent.action.viewResult"))};
        // Both categories share these titles and options and differ in their second identifier.
        // The order is the same in all three lists: close first, view result second.
        const QList<Option> options{Option::close, Option::bringToForground};
        return QList<QNUserNotificationCategory>{
            {kArchiveCategory, {CloseIdentifier, ArchiveIdentifier}, titles, options},
            {kExtractCategory, {CloseIdentifier, ExtractIdentifier}, titles, options},
        };
    }();
    return all;
}

void NotificationsManager::showArchiveSuccessNotification(const QString& path) {
    show({kArchiveCategory,
          localizedString(QStringLiteral("QNNotificationContent.showArchiveSuccessNotification.title")),
          localizedString(QStringLiteral("QNNotificationContent.showArchiveSuccessNotification.body"))},
         path);
}

// Failures use the same category as successes, so they get the same buttons and also replace a
// waiting success notification of that category.
void NotificationsManager::showArchiveFailedNotification(const QString& path) {
    show({kArchiveCategory,
          localizedString(QStringLiteral("QNNotificationContent.showArchiveFailedNotification.title")),
          localizedString(QStringLiteral("QNNotificationContent.showArchiveFailedNotification.body"))},
         path);
}

void NotificationsManager::showExtractSuccessNotification(const QString& path) {
    show({kExtractCategory,
          localizedString(QStringLiteral("QNNotificationContent.showExtractSuccessNotification.title")),
          localizedString(QStringLiteral("QNNotificationContent.showExtractSuccessNotification.body"))},
         path);
}

void NotificationsManager::showExtractFailedNotification(const QString& path) {
    show({kExtractCategory,
          localizedString(QStringLiteral("QNNotificationContent.showExtractFailedNotification.title")),
          localizedString(QStringLiteral("QNNotificationContent.showExtractFailedNotification.body"))},
         path);
}

void NotificationsManager::show(const Kind& kind, const QString& path) {
    // The default is false: while the setting has never been stored, nothing is sent.
    if (!QNDefaults::boolean(QStringLiteral("SendNotification"), false))
        return;
    // Done before delivery, so that an older result still waiting for its date does not appear
    // after this newer one. Entries of the other category stay.
    removeScheduledNotifications(kind.category);
    // The body's text ends where the result's name begins; the name goes as plain text.
    const QString name = QFileInfo(path).fileName();
    // For "/out/a.zip" the second line is "a.zip"; for "/out/" the file name is empty and the body
    // is left without a trailing line break.
    const QString body = name.isEmpty() ? kind.body : kind.body + QLatin1Char('\n') + name;
    deliver(QNNotificationContent(kind.title, body), kind.category, path);
}

void NotificationsManager::removeScheduledNotifications(const QString& category) {
    QMutexLocker lock(&m_mutex);
    m_scheduled.removeIf([&](const auto& entry) { return entry.value().category == category; });
}

void NotificationsManager::deliver(const QNNotificationContent& content, const QString& category,
                                   const QString& path) {
    const QNUserNotificationCategory* found = findCategory(category);
    if (!found)
        return;
    // Content without a date never enters m_scheduled, so removeScheduledNotifications cannot
    // withdraw it.
    if (!content.fireDate) {
        post(content, *found, path);
        return;
    }
    const QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // The entry is stored before the timer is requested, so even a delay of zero finds it.
        // Removing the entry is what cancels a notification; its timer still fires, finds nothing
        // and returns.
        QMutexLocker lock(&m_mutex);
        m_scheduled.insert(identifier, Scheduled{category, content, path});
    }
    // A date 5 s ahead gives 5000; one already past gives 0 and is shown as soon as the manager's
    // event loop gets to it.
    const qint64 delay = std::max<qint64>(0, QDateTime::currentDateTime().msecsTo(*content.fireDate));
    // The timer must run on the manager's thread, whichever thread scheduled it.
    QMetaObject::invokeMethod(
        this,
        [this, identifier, delay] {
            QTimer::singleShot(std::chrono::milliseconds(delay), this, [this, identifier] {
                std::optional<Scheduled> due;
                {
                    // Checking and taking happen under one lock, so a concurrent removal either
                    // comes first and cancels the notification or comes too late to matter. The
                    // lock is released before posting.
                    QMutexLocker lock(&m_mutex);
                    // The timer's context is this manager, so `this` is alive here.
                    if (m_scheduled.contains(identifier)) // NOLINT(clang-analyzer-core.CallAndMessage)
                        due = m_scheduled.take(identifier);
                }
                if (!due)
                    return;
                if (const QNUserNotificationCategory* category = findCategory(due->category))
                    post(due->content, *category, due->path);
            });
        },
        Qt::QueuedConnection);
}

void NotificationsManager::post(const QNNotificationContent& content,
                                const QNUserNotificationCategory& category, const QString& path) {
    platform::UserNotifications::Notification notification;
    notification.summary = content.title;
    notification.body = content.body.value_or(QString());
    // The key given to each button here is the one handleActivation later resolves through the
    // same category.
    for (const QNUserNotificationCategory::Button& button : category.buttons())
        notification.actions << platform::UserNotifications::Action{button.key, button.title};
    // The hint is left out when no sound is named, which leaves the choice to the notification
    // server.
    if (content.soundName)
        notification.hints.insert(QStringLiteral("sound-name"), *content.soundName);
    notification.category = category.categoryIdentifier;
    // The category and path travel with the notification because the manager keeps no record of
    // what it has shown.
    notification.userInfo = {{idKey, category.categoryIdentifier}, {pathKey, path}};
    // Returns at once: without a server, or with one that hangs, the user simply sees nothing.
    m_center->post(notification);
}

void NotificationsManager::handleActivation(const QString& key, const QVariantMap& userInfo,
                                            const QString& activationToken) {
    // User info without a known category ends here, before any window is raised or file revealed.
    const QNUserNotificationCategory* category = findCategory(stringValue(userInfo, idKey));
    if (!category)
        return;
    const QNUserNotificationCategory::Activation activation = category->activation(key);
    const QString path = stringValue(userInfo, pathKey);
    // A close press never reveals anything, and neither does a view press whose path is empty; the
    // latter can still bring the main window forward.
    const bool reveals =
        !path.isEmpty() && (activation.action == ArchiveIdentifier || activation.action == ExtractIdentifier);
    // The press's token lets the window that answers it take the focus: the file manager's when
    // it shows the result, which the user asked to see, else ours.
    if (activation.bringsForward) {
        if (!reveals)
            platform::ActivationToken::offer(activationToken);
        Q_EMIT openMainWindowRequested(activationToken);
    }
    // Revealing comes after the main window request, and the token is offered immediately before
    // the file manager is asked to show the result.
    if (reveals) {
        platform::ActivationToken::offer(activationToken);
        platform::Workspace::revealItems({QUrl::fromLocalFile(path)});
    }
}
