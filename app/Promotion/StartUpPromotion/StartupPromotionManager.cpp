/*
 * Runs a check as a chain of event-loop steps: checkStartUpPromotion() downloads the document,
 * evaluate() decodes it and applies decide(), and a second download brings the icon before show()
 * fills the window. Each way out of the chain emits checkFinished, with true only once the window
 * has been shown. The list of shown ids in the settings ties one check to the next: decide() reads
 * it, and show() extends it.
 */
#include "app/Promotion/StartUpPromotion/StartupPromotionManager.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/QNUtil.h"
#include "app/Promotion/StartUpPromotion/BoundedDownload.h"
#include "app/Promotion/StartUpPromotion/StartUpPromotionWindowController.h"
#include "platform/core/PreferredLocalization.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>

namespace {

constexpr promotion::DownloadLimits documentLimits{256 * 1024, std::chrono::seconds(15)};
constexpr promotion::DownloadLimits iconLimits{4 * 1024 * 1024, std::chrono::seconds(15)};

// False when the key holds something of another type; an absent or null key leaves nothing.
bool readString(const QJsonObject& object, const char* key, std::optional<QString>& field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    field = value.toString();
    return true;
}

// Passes a list through and turns any other type into an invalid variant, whose toList() is empty,
// so a stored value of another shape reads as no history.
QVariant stringListValue(const QVariant& value) {
    return value.typeId() == QMetaType::QStringList || value.typeId() == QMetaType::QVariantList ? value
                                                                                                 : QVariant();
}

// Elements that are not strings are skipped one by one, so a stray entry does not hide the ids
// around it.
QStringList history() {
    QStringList ids;
    for (const QVariant& id :
         stringListValue(QNDefaults::object(StartupPromotionManager::historyPromotionKey)).toList())
        if (id.typeId() == QMetaType::QString)
            ids.append(id.toString());
    return ids;
}

} // namespace

std::optional<StartupPromotionManager::PromotionContent>
StartupPromotionManager::PromotionContent::decode(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    PromotionContent content;
    const QJsonValue enable = object.value(QLatin1String("enable"));
    if (enable.isBool())
        content.enable = enable.toBool();
    else if (!enable.isUndefined() && !enable.isNull())
        return std::nullopt;
    if (!readString(object, "promotion_id", content.promotion_id) ||
        !readString(object, "title", content.title) ||
        !readString(object, "description", content.description) ||
        !readString(object, "icon", content.icon) || !readString(object, "btn_text", content.btn_text) ||
        !readString(object, "bundle_url", content.bundle_url))
        return std::nullopt;
    const QJsonValue ids = object.value(QLatin1String("bundle_id_list"));
    if (ids.isArray()) {
        QStringList list;
        for (const QJsonValue id : ids.toArray()) {
            // One element of another type rejects the whole document. Dropping just that element
            // would shorten the list that decide() checks for installed products.
            if (!id.isString())
                return std::nullopt;
            list.append(id.toString());
        }
        // An empty array still sets the field, to an empty list. For decide() that means no
        // product rules the promotion out, whereas an absent key makes the document incomplete.
        content.bundle_id_list = list;
    } else if (!ids.isUndefined() && !ids.isNull()) {
        return std::nullopt;
    }
    return content;
}

// The inverse of decode(): fields without a value are left out instead of written as null, and
// decoding the result gives equal fields again.
QByteArray StartupPromotionManager::PromotionContent::encode() const {
    QJsonObject object;
    if (enable)
        object.insert(QStringLiteral("enable"), *enable);
    const std::pair<const char*, const std::optional<QString>*> strings[] = {
        {"promotion_id", &promotion_id}, {"title", &title},
        {"description", &description},   {"icon", &icon},
        {"btn_text", &btn_text},         {"bundle_url", &bundle_url}};
    for (const auto& [key, value] : strings)
        if (*value)
            object.insert(QLatin1String(key), **value);
    if (bundle_id_list)
        object.insert(QStringLiteral("bundle_id_list"), QJsonArray::fromStringList(*bundle_id_list));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The first test that matches decides, so the order matters. An id in the history gives
// alreadyShown even when the promotion is also switched off, and a missing "enable" counts as
// incomplete, not as disabled. Title, description and button text are not required. A result of
// show guarantees that the id, the icon and the other fields tested here hold values, which
// evaluate() and show() rely on when they dereference them.
StartupPromotionManager::Decision
StartupPromotionManager::decide(const PromotionContent& content, const QStringList& history,
                                const std::function<bool(const QString&)>& installed) {
    if (!content.promotion_id)
        return Decision::noIdentifier;
    if (history.contains(*content.promotion_id))
        return Decision::alreadyShown;
    if (!content.enable || !content.bundle_url || !content.bundle_id_list || !content.icon)
        return Decision::incomplete;
    if (!*content.enable)
        return Decision::disabled;
    for (const QString& id : *content.bundle_id_list)
        if (installed(id))
            return Decision::productInstalled;
    return Decision::show;
}

QString StartupPromotionManager::promotionFileName(const QStringList& preferredLanguages) {
    // Gives an empty string for an empty list, which falls through to the English name. Later
    // languages do not count: "fr-FR" followed by "zh-Hans-CN" still picks English.
    const QString first = preferredLanguages.value(0);
    if (first.contains(QLatin1String("Hans")))
        return QStringLiteral("promotion-zh-Hans.json");
    if (first.contains(QLatin1String("Hant")))
        return QStringLiteral("promotion-zh-Hant.json");
    return QStringLiteral("promotion-en.json");
}

QStringList StartupPromotionManager::preferredLanguages(const QStringList& userLanguages) {
    QStringList languages;
    for (const QString& language : userLanguages) {
        QString name = language;
        // Brings POSIX names into the same form as the others: "zh_TW.UTF-8" becomes
        // "zh-TW.UTF-8", loses everything from the dot on, and ends as "zh-Hant-TW" once the
        // script is put in.
        name.replace(QLatin1Char('_'), QLatin1Char('-'));
        name = name.section(QLatin1Char('.'), 0, 0);
        const QLocale locale(name);
        if (locale.language() == QLocale::Chinese && !name.contains(QLatin1String("Hans")) &&
            !name.contains(QLatin1String("Hant"))) {
            // The script comes from Qt's own locale data for the region; whatever is not
            // traditional counts as simplified.
            const QString script = locale.script() == QLocale::TraditionalHanScript ? QStringLiteral("Hant")
                                                                                    : QStringLiteral("Hans");
            QStringList parts = name.split(QLatin1Char('-'));
            // Position 1 is right behind the language code. A bare "zh" has a single part, so the
            // script is simply appended.
            parts.insert(1, script);
            name = parts.join(QLatin1Char('-'));
        }
        languages.append(name);
    }
    return languages;
}

StartupPromotionManager& StartupPromotionManager::shared() {
    // The parent is taken on the first call alone, so that call belongs after the application
    // object has been made. The application then deletes the manager as its child.
    static StartupPromotionManager* manager = new StartupPromotionManager(QCoreApplication::instance());
    return *manager;
}

StartupPromotionManager::StartupPromotionManager(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this)) {
    // Widgets must go before the application object does; the manager lives until after it.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { m_windowController.reset(); });
    const QString host = braxen::Addresses::baseUrl(braxen::Addresses::promotionHost);
    if (!host.isEmpty())
        m_remoteUrl = host + QStringLiteral("/promotion/");
}

StartupPromotionManager::~StartupPromotionManager() = default;

StartUpPromotionWindowController& StartupPromotionManager::startUpPromotionWC() {
    if (!m_windowController)
        m_windowController = std::make_unique<StartUpPromotionWindowController>();
    return *m_windowController;
}

void StartupPromotionManager::checkStartUpPromotion() {
    if (m_remoteUrl.isEmpty()) {
        // Queued instead of emitted here, so the signal arrives after this call has returned and a
        // receiver connected right after it still hears the result.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT checkFinished(false); }, Qt::QueuedConnection);
        return;
    }
    // The file name goes on a copy: the base stays as it is for the next check.
    const QUrl document(m_remoteUrl + promotionFileName(preferredLanguages(platform::userLanguages())));
    // Passing this as the context ties the callback to the manager's lifetime; the captured
    // pointer is not used after the manager has gone.
    promotion::download(*m_network, document, documentLimits, this, [this](std::optional<QByteArray> data) {
        if (!data) {
            Q_EMIT checkFinished(false);
            return;
        }
        evaluate(*data);
    });
}

// The particular decision is dropped here: a malformed document, a promotion already shown and an
// installed product all end in the same checkFinished(false).
void StartupPromotionManager::evaluate(const QByteArray& document) {
    const std::optional<PromotionContent> content = PromotionContent::decode(document);
    const auto installed = [](const QString& id) { return QNUtil::applicationURL(id).has_value(); };
    if (!content || decide(*content, history(), installed) != Decision::show) {
        Q_EMIT checkFinished(false);
        return;
    }
    promotion::download(*m_network, QUrl(*content->icon), iconLimits, this,
                        [this, content = *content](std::optional<QByteArray> data) {
                            const QImage icon = data ? QImage::fromData(*data) : QImage();
                            // Covers a failed download as well as data that is no readable image.
                            // The id has not been recorded at this point, so a later check may try
                            // the same promotion again.
                            if (icon.isNull()) {
                                Q_EMIT checkFinished(false);
                                return;
                            }
                            show(content, icon);
                            Q_EMIT checkFinished(true);
                        });
}

// Needs content that decide() has passed, since the id is dereferenced without a test at the end.
// The id is recorded after the window has been brought up, not before.
void StartupPromotionManager::show(const PromotionContent& content, const QImage& icon) {
    StartUpPromotionWindowController& controller = startUpPromotionWC();
    controller.setPromotionTitleString(content.title);
    controller.setPromotionDescString(content.description);
    controller.setBtnTextString(content.btn_text);
    controller.setPromotionIcon(icon);
    // The button opens only a web page, whatever else the document names.
    const QUrl download(content.bundle_url.value_or(QString()));
    controller.setDownloadUrl(platform::isWebAddress(download) ? std::optional<QUrl>(download)
                                                               : std::nullopt);
    controller.showWindow();

    // Read afresh: another check may have recorded an id while this one was downloading.
    QVariantList ids;
    for (const QString& id : history())
        ids.append(id);
    ids.append(*content.promotion_id);
    // Replaces the whole stored list. Entries that history() skipped for not being strings are
    // dropped by this write.
    QNDefaults::set(ids, historyPromotionKey);
}
