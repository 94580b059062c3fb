#include "app/Common/Notifications/QNUserNotificationCategory.h"

namespace {

QString identifierAt(const QStringList& identifiers, qsizetype index) {
    return index < identifiers.size() ? identifiers.at(index) : QString();
}

// The server reports a press by the key it was given: the identifier at the button's index,
// else a key of its own so that every button can still be told apart.
QString keyAt(const QStringList& identifiers, qsizetype index) {
    const QString identifier = identifierAt(identifiers, index);
    return identifier.isEmpty() ? QStringLiteral("button-%1").arg(index) : identifier;
}

} // namespace

QList<QNUserNotificationCategory::Button> QNUserNotificationCategory::buttons() const {
    QList<Button> result;
    const qsizetype actionIndex = hasCloseOption() ? 1 : 0;
    for (qsizetype i = 0; i < actionTitles.size(); ++i) {
        const ButtonRole role = i < actionIndex    ? ButtonRole::Close
                                : i == actionIndex ? ButtonRole::Action
                                                   : ButtonRole::Additional;
        result << Button{keyAt(actionIdentifiers, i), actionTitles.at(i), role};
    }
    return result;
}

QNUserNotificationCategory::Activation QNUserNotificationCategory::activation(const QString& key) const {
    const QList<Button> all = buttons();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).key != key)
            continue;
        switch (all.at(i).role) {
        case ButtonRole::Close:
            return {};
        case ButtonRole::Action:
            return {identifierAt(actionIdentifiers, i), true};
        case ButtonRole::Additional:
            return {identifierAt(actionIdentifiers, i), false};
        }
    }
    return {};
}
