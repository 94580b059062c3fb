/*
 * Turns a downloaded JSON document into a QNServerData record and carries such a record into the
 * user defaults. The fetch hands its body, or nothing on failure, to the response handler, which
 * overlays the recognised fields on the current record under the mutex and then posts the
 * notification. Built-in defaults fill the record first, so a field the document leaves out keeps
 * its earlier value. Storing is a separate static step that works on whatever record the caller
 * passes in.
 */
#include "app/Common/Support/ServerConfigHelper.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/QNUtil.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/network/BoundedFetch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <cstdio>

namespace {

// Flushes after each line so the text appears at once even when stdout is a pipe or a file, which
// is normally buffered in blocks.
void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// Each reader takes a value only when it is exactly of the field's kind.
void readInteger(const QJsonObject& object, const char* key, qint64& field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return;
    // toInteger returns this fallback for a number that is not whole: 2.5 comes back as the
    // minimum, its double value differs from it, and the field stays unchanged.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    const qint64 number = value.toInteger(notWhole);
    // The sentinel itself is a valid number only when the document says so exactly.
    if (number != notWhole || value.toDouble() == double(notWhole))
        field = number;
}

// The numbers 0 and 1 also count as booleans; 2 or the string "true" leaves the field as it was.
void readBoolean(const QJsonObject& object, const char* key, bool& field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isBool()) {
        field = value.toBool();
    } else if (value.isDouble() && (value.toDouble() == 0 || value.toDouble() == 1)) {
        field = value.toDouble() == 1;
    }
}

void readString(const QJsonObject& object, const char* key, QString& field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isString())
        field = value.toString();
}

void readStringList(const QJsonObject& object, const char* key, QStringList& field) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isArray())
        return;
    // Collected aside first, so one element that is no string rejects the whole array and the
    // field keeps its old list. An empty array passes and empties the field.
    QStringList strings;
    for (const QJsonValue element : value.toArray()) {
        if (!element.isString())
            return;
        strings << element.toString();
    }
    field = strings;
}

// Limited to ASCII because QChar::isDigit also accepts the digits of other scripts, which would
// break the comparison by character code.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QNServerData QNServerData::defaults() {
    QNServerData data;
    data.bundle_url = braxen::Addresses::value(braxen::Addresses::appStorePage);
    data.moreToolsUrl = braxen::Addresses::value(braxen::Addresses::moreToolsPage);
    // Without an address the list is left alone rather than given one empty string.
    if (!data.moreToolsUrl.isEmpty())
        data.web_ad_list = QStringList{data.moreToolsUrl};
    return data;
}

ServerConfigHelper& ServerConfigHelper::shared() {
    // The object is never deleted here, so code that runs during static destruction can still
    // reach it.
    static ServerConfigHelper* helper = new ServerConfigHelper;
    return *helper;
}

ServerConfigHelper::ServerConfigHelper()
    : m_serverInfo(QNServerData::defaults()) {}

ServerConfigHelper::~ServerConfigHelper() = default;

QNServerData ServerConfigHelper::serverInfo() const {
    // The copy is made under the lock, so a caller on another thread sees either all the changes
    // of a document or none.
    std::lock_guard lock(m_mutex);
    return m_serverInfo;
}

void ServerConfigHelper::fetchServerConfig() {
    const QString base = braxen::Addresses::baseUrl(braxen::Addresses::configurationHost);
    if (base.isEmpty())
        return;
    const QUrl url(base + documentPath);
    if (!url.isValid())
        return;
    // Made on the first fetch that has an address and then reused. As a child of the helper it
    // must be created and used on the helper's thread.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    const platform::FetchLimits limits{maximumBodySize, std::chrono::milliseconds(timeoutMilliseconds), 5};
    // An HTTP error page is an answer too: its body goes to the parser, which refuses it.
    platform::fetch(*m_network, platform::FetchRequest{url}, limits, this,
                    [this](platform::FetchResult result) {
                        if (result.response)
                            handleServerConfigResponse(std::move(result.response->body));
                        else
                            handleServerConfigResponse(std::nullopt);
                    });
}

void ServerConfigHelper::handleServerConfigResponse(const std::optional<QByteArray>& data) {
    if (!data)
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &error);
    if (error.error != QJsonParseError::NoError) {
        print(QStringLiteral("Server configuration is no JSON: %1 at offset %2")
                  .arg(error.errorString())
                  .arg(error.offset));
        return;
    }
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    {
        // The lock ends with this block, before the notification goes out: the mutex is not
        // recursive, so an observer called directly from the post that asks for serverInfo() would
        // otherwise deadlock.
        std::lock_guard lock(m_mutex);
        QNServerData& info = m_serverInfo;
        readString(object, "version", info.version);
        readInteger(object, "interval", info.interval);
        readBoolean(object, "banner_ad_on_off", info.banner_ad_on_off);
        readBoolean(object, "enable_secure_extract", info.enable_secure_extract);
        readBoolean(object, "enable_zip_force_recommand_player", info.enable_zip_force_recommand_player);
        readBoolean(object, "enable_zip_force_recommand_paste", info.enable_zip_force_recommand_paste);
        readBoolean(object, "enable_iphone_zip_ad", info.enable_iphone_zip_ad);
        readBoolean(object, "enable_zip_force_recommand_vault", info.enable_zip_force_recommand_vault);
        readInteger(object, "start_push_ad_threshold", info.start_push_ad_threshold);
        readString(object, "bundle_url", info.bundle_url);
        readBoolean(object, "enable_pellex_promote", info.enable_pellex_promote);
        readInteger(object, "behavior_after_free_promote", info.behavior_after_free_promote);
        readBoolean(object, "disable_autologin_reminder", info.disable_autologin_reminder);
        readInteger(object, "new_moreTool_tag", info.new_moreTool_tag);
        readStringList(object, "web_ad_list", info.web_ad_list);
        readString(object, "moreToolsUrl", info.moreToolsUrl);
        readInteger(object, "rating_interval", info.rating_interval);
        readInteger(object, "web_ad_interval", info.web_ad_interval);
    }
    platform::NotificationCenter::defaultCenter().post(kServerConfigLoaded);
}

void ServerConfigHelper::storeInUserDefaults(const QNServerData& data) {
    QNDefaults::set(data.rating_interval, QStringLiteral("rating_interval"));
    QNDefaults::set(data.web_ad_list, QStringLiteral("web_ad_list"));
    QNDefaults::set(data.web_ad_interval, QStringLiteral("web_ad_interval"));
    QNDefaults::set(data.enable_pellex_promote, QStringLiteral("enablePellexPromote"));
    QNDefaults::set(data.behavior_after_free_promote, QStringLiteral("flagAfterFreePromote"));
    QNDefaults::set(data.start_push_ad_threshold, QStringLiteral("startPushAdThreshold"));
    QNDefaults::set(data.bundle_url, QStringLiteral("bundleUrl"));
    QNDefaults::set(data.disable_autologin_reminder, QStringLiteral("disableAutologinReminder"));
    const QString shortVersion = QNUtil::appShortVersion().value_or(QString());
    // True when the document names a version older than the running one: "1.9" against "1.10"
    // gives -1. A missing application version is taken as empty, and nothing compares below that,
    // so the flag is then false.
    QNDefaults::set(compareVersions(data.version, shortVersion) < 0, QStringLiteral("isInReviewMode"));
    // The last value is inverted: with enable_iphone_zip_ad true, alreadyInstalliPhone is
    // registered as false.
    platform::UserDefaults::standard().registerDefaults({
        {QStringLiteral("enableSecureExtract"), data.enable_secure_extract},
        {QStringLiteral("enableZipForceRecommandPlayer"), data.enable_zip_force_recommand_player},
        {QStringLiteral("enableZipForceRecommandVault"), data.enable_zip_force_recommand_vault},
        {QStringLiteral("enablePasteMonitor"), data.enable_zip_force_recommand_paste},
        {QStringLiteral("alreadyInstalliPhone"), !data.enable_iphone_zip_ad},
    });
}

// Walks both strings in step, taking digit runs whole when both have one at the current place and
// single characters otherwise. "1.10" against "1.9" matches "1." and then compares 10 with 9 by
// length, two digits against one, which gives 1.
int ServerConfigHelper::compareVersions(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a.at(i)) && isAsciiDigit(b.at(j))) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isAsciiDigit(a.at(endA)))
                ++endA;
            while (endB < b.size() && isAsciiDigit(b.at(endB)))
                ++endB;
            // Compare the runs as numbers of any length: leading zeros off, then by length.
            QStringView runA = QStringView(a).mid(i, endA - i);
            QStringView runB = QStringView(b).mid(j, endB - j);
            // The last digit is kept, so "00" and "0" both become "0" and compare equal.
            while (runA.size() > 1 && runA.front() == QLatin1Char('0'))
                runA = runA.mid(1);
            while (runB.size() > 1 && runB.front() == QLatin1Char('0'))
                runB = runB.mid(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    // At least one string is used up here, and the one with text left is the greater: "1.2.0"
    // comes after "1.2" although the extra part is zero.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
