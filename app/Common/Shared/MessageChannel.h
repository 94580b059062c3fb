#pragma once

#include "platform/core/KeyedArchive.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>

/// Messages between the application and its file-manager plug-in through the group container:
/// one file per identifier, "<folder>/<identifier>.archive", holding the keyed archive of the
/// latest message, replaced atomically and then announced by the distributed notification
/// named after the identifier. Nobody deletes a message; the next one replaces it, so of two
/// quick messages a listener may see only the second.
class MessageChannel {
public:
    /// The channel in the given folder below the application group's container.
    static MessageChannel inApplicationGroup(const QString& directory = QStringLiteral("wormhole"));
    /// The channel in a folder of its own.
    explicit MessageChannel(QString folder);

    QString folder() const { return m_folder; }
    /// The file of an identifier; empty for an identifier that is no plain file name.
    QString messagePath(const QString& identifier) const;

    /// Writes the message and notifies the listeners. False when the identifier is no plain
    /// file name or the message cannot be archived or written.
    bool send(const QVariant& message, const QString& identifier) const;
    bool send(const platform::KeyedObject& message, const QString& identifier) const {
        return send(QVariant::fromValue(message), identifier);
    }

    /// On every notification of the identifier, reads its file, decodes it with only the
    /// allowed classes and hands the object to the listener on the context's thread, until the
    /// context is destroyed; the context belongs to the calling thread (for the main page, the
    /// main thread). The listener gets an invalid QVariant when the file is missing or does not
    /// decode. False when there is no session bus to listen on.
    bool listen(const QString& identifier, const QSet<QString>& allowedClasses, QObject* context,
                std::function<void(const QVariant& message)> listener) const;

    /// The message now in the identifier's file, decoded; invalid when missing or undecodable.
    QVariant read(const QString& identifier, const QSet<QString>& allowedClasses) const;

private:
    QString m_folder;
};
