/*
 * Turns the raw values of the shared suite into typed ones and back. A getter fetches a QVariant
 * and hands it to one of the readers in the unnamed namespace, which looks at the stored type
 * first and settles for false, extract or no list when it does not fit. The suite pointer is asked
 * for on each call and can be null, so it is tested before every use. Action and items are two
 * separate keys; only takeRightMouseRequest fetches both together.
 */
#include "app/Common/Shared/AppGroupDefaults.h"

#include "platform/core/AppGroupSuite.h"

#include <QStringList>
#include <QVariant>

namespace {

const QString actionKey = QStringLiteral("RightMouseActionKey");
const QString selectedUrlsKey = QStringLiteral("RightMouseSelectedUrlsKey");
const QString hideExtractKey = QStringLiteral("hideActionExtract");
const QString hidePreviewKey = QStringLiteral("hideActionPreview");
const QString hideCompressKey = QStringLiteral("hideActionCompress");

// The usual reading of a setting as a Boolean: numbers are true when not zero, strings when
// they begin with Y, y, T, t or a digit other than zero (after sign and leading zeros).
bool readBoolean(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        QStringView text = QStringView(value.toString()).trimmed();
        // One sign at most is dropped, then the leading zeros, and the first character left
        // decides: "-007" leaves "7" and is true, "000" leaves nothing and is false, "0.5" leaves
        // ".5" and is false.
        if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
            text = text.mid(1);
        while (text.startsWith(QLatin1Char('0')))
            text = text.mid(1);
        if (text.isEmpty())
            return false;
        const QChar first = text.front();
        return QStringLiteral("YyTt123456789").contains(first);
    }
    default:
        return false;
    }
}

// An absent key comes back as an invalid QVariant, which falls to the default case of readBoolean,
// so the menu item stays visible.
bool readSwitch(const QString& key) {
    const auto* suite = AppGroupDefaults::sharedSuite();
    return suite && readBoolean(suite->object(key));
}

// Only a stored integer counts: 2 gives preview, while 7, the string "2" and the double 2.0 all
// give extract.
WormMessageAction readAction(const QVariant& stored) {
    if (stored.typeId() != QMetaType::LongLong)
        return WormMessageAction::extract;
    return wormMessageAction(stored.toLongLong()).value_or(WormMessageAction::extract);
}

// All or nothing: one bad element refuses the whole list, so a caller never acts on part of a
// selection. An empty array passes the loop untouched and gives an empty list, which is distinct
// from no list.
std::optional<QList<QUrl>> readUrlList(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<QUrl> urls;
    for (const QVariant& element : stored.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        // Nothing of ours writes a string that is no URL; such a list was not written by us.
        const QUrl url(element.toString(), QUrl::StrictMode);
        if (!url.isValid())
            return std::nullopt;
        urls.append(url);
    }
    return urls;
}

void writeSwitch(const QString& key, bool on) {
    if (auto* suite = AppGroupDefaults::sharedSuite())
        suite->set(key, on);
}

} // namespace

platform::AppGroupSuite* AppGroupDefaults::sharedSuite() {
    return platform::AppGroupSuite::shared();
}

WormMessageAction AppGroupDefaults::RightMouseAction() {
    const auto* suite = sharedSuite();
    if (!suite)
        return WormMessageAction::extract;
    return readAction(suite->object(actionKey));
}

void AppGroupDefaults::setRightMouseAction(WormMessageAction action) {
    if (auto* suite = sharedSuite())
        suite->set(actionKey, qint64(action));
}

std::optional<QList<QUrl>> AppGroupDefaults::RightMouseSelectedUrls() {
    return urlList(selectedUrlsKey);
}

std::optional<AppGroupDefaults::RightMouseRequest> AppGroupDefaults::takeRightMouseRequest() {
    auto* suite = sharedSuite();
    if (!suite)
        return std::nullopt;
    // The first list names the keys to read, the second those to remove as well; the action is
    // therefore read but left in place.
    const QVariantMap taken = suite->take({actionKey, selectedUrlsKey}, {selectedUrlsKey});
    const std::optional<QList<QUrl>> urls = readUrlList(taken.value(selectedUrlsKey));
    if (!urls)
        return std::nullopt;
    // The action is interpreted only once the items have proved usable, so a leftover action
    // without items never makes a request.
    return RightMouseRequest{readAction(taken.value(actionKey)), *urls};
}

void AppGroupDefaults::setRightMouseSelectedUrls(const std::optional<QList<QUrl>>& urls) {
    setUrlList(selectedUrlsKey, urls);
}

bool AppGroupDefaults::hideActionExtract() {
    return readSwitch(hideExtractKey);
}

void AppGroupDefaults::setHideActionExtract(bool hide) {
    writeSwitch(hideExtractKey, hide);
}

bool AppGroupDefaults::hideActionPreview() {
    return readSwitch(hidePreviewKey);
}

void AppGroupDefaults::setHideActionPreview(bool hide) {
    writeSwitch(hidePreviewKey, hide);
}

bool AppGroupDefaults::hideActionCompress() {
    return readSwitch(hideCompressKey);
}

void AppGroupDefaults::setHideActionCompress(bool hide) {
    writeSwitch(hideCompressKey, hide);
}

std::optional<QList<QUrl>> AppGroupDefaults::urlList(const QString& key) {
    const auto* suite = sharedSuite();
    if (!suite)
        return std::nullopt;
    return readUrlList(suite->object(key));
}

void AppGroupDefaults::setUrlList(const QString& key, const std::optional<QList<QUrl>>& urls) {
    auto* suite = sharedSuite();
    if (!suite)
        return;
    if (!urls) {
        suite->remove(key);
        return;
    }
    QStringList strings;
    // Full encoding matches the strict parsing in readUrlList: a space is written as %20, where a
    // bare space would make the reader refuse the list.
    for (const QUrl& url : *urls)
        strings.append(url.toString(QUrl::FullyEncoded));
    suite->set(key, strings);
}
