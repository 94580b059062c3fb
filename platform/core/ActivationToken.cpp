#include "platform/core/ActivationToken.h"

#include <QDeadlineTimer>
#include <QMutex>

namespace platform {

namespace {

// A token is for the window that answers the request; one left unused must not bring forward
// a window the user opens much later, nor stand in the way of the token Qt would ask for then.
constexpr int kTokenLifetimeMs = 10000;

const QString waylandKey = QStringLiteral("activation-token");
const QString x11Key = QStringLiteral("desktop-startup-id");

QMutex mutex;
QString kept;
QDeadlineTimer expiry;

} // namespace

void ActivationToken::offer(const QVariantMap& platformData) {
    QString token = platformData.value(waylandKey).toString();
    if (token.isEmpty())
        token = platformData.value(x11Key).toString();
    offer(token);
}

QVariantMap ActivationToken::ofThisStart() {
    QVariantMap data;
    if (const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN"); !token.isEmpty())
        data.insert(waylandKey, QString::fromUtf8(token));
    if (const QByteArray id = qgetenv("DESKTOP_STARTUP_ID"); !id.isEmpty())
        data.insert(x11Key, QString::fromUtf8(id));
    return data;
}

void ActivationToken::offer(const QString& token) {
    const QMutexLocker lock(&mutex);
    kept = token;
    expiry.setRemainingTime(kTokenLifetimeMs);
}

QString ActivationToken::take() {
    const QMutexLocker lock(&mutex);
    QString token = std::exchange(kept, QString());
    return expiry.hasExpired() ? QString() : token;
}

} // namespace platform
