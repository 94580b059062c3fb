/*
 * Makes the module's error values and turns them into text, either the message alone or the full
 * printed form.
 */
#include "app/Discovery/DiscoveryError.h"

#include <QStringList>

namespace discovery {

QString Error::localizedDescription() const {
    const QVariant text = userInfo.value(localizedDescriptionKey);
    if (text.isValid())
        return text.toString();
    // Domain "Torvane" with code 7 ends in "(Torvane error 7.)".
    return QStringLiteral("The operation couldn't be completed. (%1 error %2.)").arg(domain).arg(code);
}

QString Error::description() const {
    QStringList info;
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it)
        info << it.key() + QStringLiteral("=") +
                    (it.value().isNull() ? QStringLiteral("<null>") : it.value().toString());
    // Message and user information go in through one arg() call, so a "%4" inside the message is
    // not taken for a placeholder.
    return QStringLiteral("Error Domain=%1 Code=%2 \"%3\" UserInfo={%4}")
        .arg(domain)
        .arg(code)
        .arg(localizedDescription(), info.join(QStringLiteral(", ")));
}

} // namespace discovery

discovery::Error makeError(const QString& message) {
    discovery::Error error;
    error.userInfo.insert(discovery::localizedDescriptionKey, message);
    return error;
}
