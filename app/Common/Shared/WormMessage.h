#pragma once

#include "app/Common/Shared/WormMessageAction.h"
#include "platform/core/KeyedArchive.h"

#include <QList>
#include <QSet>
#include <QUrl>
#include <memory>

/// The request that the file-manager plug-in sends the running application: an action and the
/// items selected in the file manager. Travels as a keyed archive on the message channel.
class WormMessage final : public platform::KeyedArchivable {
public:
    WormMessage(WormMessageAction action, QList<QUrl> selectedUrls);

    WormMessageAction action() const { return m_action; }
    const QList<QUrl>& selectedUrls() const { return m_selectedUrls; }

    /// The class name that the plug-in writes into its archives.
    static inline const QString archivedClassName = QStringLiteral("QNFinderExtension_Vanto.WormMessage");
    /// Our name for the class, among the classes a receiver allows.
    static inline const QString className = QStringLiteral("WormMessage");

    /// Lets archives that name the plug-in's class decode into this one. The application does
    /// this first of all once it has launched.
    static void registerArchivedClassName();
    /// The classes a message is built of: what a receiver allows when it decodes one.
    static QSet<QString> archiveClasses();

    /// The message that a decoded object is, or null.
    static std::shared_ptr<const WormMessage> fromObject(const QVariant& object);
    /// The message of an archived one: an action outside the known cases becomes extract; no
    /// message when "selectedUrls" is missing or is not an array of URLs.
    static std::shared_ptr<const WormMessage> decode(const platform::KeyedDecoder& coder);

    QStringList archivedClassNames() const override;
    /// "action" as an integer, then "selectedUrls" as an array of URL objects.
    void encode(platform::KeyedEncoder& coder) const override;

private:
    WormMessageAction m_action;
    QList<QUrl> m_selectedUrls;
};
