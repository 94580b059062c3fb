#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>

/// What one user notification says and when it is shown.
struct QNNotificationContent {
    QString title;
    std::optional<QString> body;
    /// None: shown at once.
    std::optional<QDateTime> fireDate;
    /// None: the notification server's own sound.
    std::optional<QString> soundName;
    QTimeZone timeZone = QTimeZone::systemTimeZone();
    /// Delivery takes the category apart from the content.
    std::optional<QString> categoryIdentifier;

    QNNotificationContent(QString title = {}, std::optional<QString> body = std::nullopt,
                          std::optional<QDateTime> fireDate = std::nullopt)
        : title(std::move(title))
        , body(std::move(body))
        , fireDate(std::move(fireDate)) {}
};
