#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

/// The activation token that came with the latest request from another program: a second start,
/// the desktop's launcher, the file manager, a notification server. A Wayland compositor lets a
/// window take the focus only with a token from the program the user acted in; this one serves
/// the next window brought forward or handed on with a reveal, once, and only for a few seconds.
class ActivationToken {
public:
    ActivationToken() = delete;

    /// Keeps the token of an `org.freedesktop.Application` call's platform data
    /// ("activation-token", else "desktop-startup-id"); without one, any kept token is dropped.
    static void offer(const QVariantMap& platformData);
    static void offer(const QString& token);

    /// The platform data that hands this start's own tokens, as the desktop gave them, to the
    /// instance that takes over its request.
    static QVariantMap ofThisStart();

    /// The kept token, empty when there is none or it has grown stale; it is not given twice.
    static QString take();
};

} // namespace platform
