#pragma once

#include <QList>
#include <QString>
#include <QStringList>

/// How an action of a category behaves; only `close` changes anything: it turns the first title
/// into the close button.
enum class QNUserNotificationActionOption { ignore, bringToForground, close };

/// The buttons a kind of notification carries, and what a press on one of them means.
struct QNUserNotificationCategory {
    QString categoryIdentifier;
    QStringList actionIdentifiers; // index by index with actionTitles
    QStringList actionTitles;
    QList<QNUserNotificationActionOption> actionOptions;

    enum class ButtonRole { Close, Action, Additional };
    struct Button {
        QString key; // what the notification server reports back when it is pressed
        QString title;
        ButtonRole role;
        bool operator==(const Button&) const = default;
    };
    /// The buttons of a notification of this category, in order.
    QList<Button> buttons() const;

    struct Activation {
        QString action;             // the chosen action identifier; empty for none
        bool bringsForward = false; // the action button: the main window comes to the front
        bool operator==(const Activation&) const = default;
    };
    /// What a press reported under that key means; a key that is no button of ours (the
    /// notification's body, for instance) chooses nothing.
    Activation activation(const QString& key) const;

    bool hasCloseOption() const { return actionOptions.contains(QNUserNotificationActionOption::close); }
};
