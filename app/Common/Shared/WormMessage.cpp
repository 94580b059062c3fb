/*
 * Converts a request to and from its keyed archive. The plug-in's class name has to be registered
 * before an archive bearing it is decoded; the decoder then calls decode, and fromObject recovers
 * the typed message from the generic result.
 */
#include "app/Common/Shared/WormMessage.h"

namespace {

const QString actionKey = QStringLiteral("action");
const QString selectedUrlsKey = QStringLiteral("selectedUrls");

} // namespace

WormMessage::WormMessage(WormMessageAction action, QList<QUrl> selectedUrls)
    : m_action(action)
    , m_selectedUrls(std::move(selectedUrls)) {}

void WormMessage::registerArchivedClassName() {
    platform::KeyedArchive::setClass(archivedClassName, className, &WormMessage::decode);
}

// Must cover whatever encode nests in the archive, here an array and URLs; a new kind of field
// needs its class added.
QSet<QString> WormMessage::archiveClasses() {
    return {className, platform::KeyedArchive::arrayClass, platform::KeyedArchive::urlClass};
}

std::shared_ptr<const WormMessage> WormMessage::fromObject(const QVariant& object) {
    return std::dynamic_pointer_cast<const WormMessage>(object.value<platform::KeyedObject>());
}

std::shared_ptr<const WormMessage> WormMessage::decode(const platform::KeyedDecoder& coder) {
    // An unknown action such as 7 is tolerated as extract, but a bad item list below rejects the
    // whole message.
    const WormMessageAction action =
        wormMessageAction(coder.decodeInteger(actionKey)).value_or(WormMessageAction::extract);
    const QVariant urls = coder.decodeObject(selectedUrlsKey);
    if (urls.typeId() != QMetaType::QVariantList)
        return nullptr;
    QList<QUrl> selected;
    for (const QVariant& url : urls.toList()) {
        if (url.typeId() != QMetaType::QUrl)
            return nullptr;
        selected.append(url.toUrl());
    }
    return std::make_shared<const WormMessage>(action, std::move(selected));
}

QStringList WormMessage::archivedClassNames() const {
    return {archivedClassName, QStringLiteral("NSObject")};
}

void WormMessage::encode(platform::KeyedEncoder& coder) const {
    coder.encodeInteger(qint64(m_action), actionKey);
    QVariantList urls;
    for (const QUrl& url : m_selectedUrls)
        urls.append(url);
    // An empty selection is still written as an array, because decode takes a missing one for a
    // broken message.
    coder.encodeObject(urls, selectedUrlsKey);
}
