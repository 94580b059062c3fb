#include "platform/core/ActivationToken.h"

#include <QDeadlineTimer>
#include <QMutex>

namespace platform {

namespace {

// A token is for the window that answers the request; one left unused must not bring forward
// a window the user opens much later, nor stand in the way of the token Qt would ask for then.
constexpr int kTokenLifetimeMs = 10000;

QMutex mutex;
QString kept;
QDeadlineTimer expiry;

} // namespace

void ActivationToken::offer(const QVariantMap& platformData) {
    QString token = platformData.value(QStringLiteral("activation-token")).toString();
    if (token.isEmpty())
        token = platformData.value(QStringLiteral("desktop-startup-id")).toString();
    offer(token);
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
