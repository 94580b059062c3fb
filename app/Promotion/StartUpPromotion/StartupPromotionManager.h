#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class StartUpPromotionWindowController;

/// The one-time start-up promotion: fetches the promotion document in the user's language,
/// decides whether it is on, new to this user and about a product the user lacks, fetches its
/// icon and shows the promotion window. Each promotion is shown once per user; the ids shown
/// are kept under "historyPromotionKey". Without a configured host it does nothing.
class StartupPromotionManager : public QObject {
    Q_OBJECT
public:
    /// One promotion document; every field is optional.
    struct PromotionContent {
        std::optional<bool> enable;
        std::optional<QString> promotion_id;
        std::optional<QString> title;
        std::optional<QString> description;
        std::optional<QString> icon;
        std::optional<QString> btn_text;
        std::optional<QString> bundle_url;
        std::optional<QStringList> bundle_id_list;

        /// Nothing when the data is no JSON object or a key holds a value of the wrong type; an
        /// absent or null key is no value.
        static std::optional<PromotionContent> decode(const QByteArray& json);
        QByteArray encode() const;
    };

    /// Why a document is shown or not.
    enum class Decision { show, noIdentifier, alreadyShown, incomplete, disabled, productInstalled };
    /// The rule over one document: the history holds the ids shown before, `installed` tells
    /// whether an application with that id is on this machine.
    static Decision decide(const PromotionContent& content, const QStringList& history,
                           const std::function<bool(const QString&)>& installed);

    /// The document for the first preferred language: "Hans" picks the simplified Chinese one,
    /// else "Hant" the traditional one, else (no language too) the English one.
    static QString promotionFileName(const QStringList& preferredLanguages);
    /// The user's languages with the script of a Chinese one spelled out ("zh-CN" as
    /// "zh-Hans-CN", "zh-TW" as "zh-Hant-TW"), since desktops often name only the region.
    static QStringList preferredLanguages(const QStringList& userLanguages);

    static inline const QString historyPromotionKey = QStringLiteral("historyPromotionKey");

    /// Made on first use; lives as long as the application object.
    static StartupPromotionManager& shared();
    explicit StartupPromotionManager(QObject* parent = nullptr);
    ~StartupPromotionManager() override;

    /// The base address of the documents, ending in "/promotion/"; empty when no host is
    /// configured.
    QString remoteUrl() const { return m_remoteUrl; }
    void setRemoteUrl(const QString& url) { m_remoteUrl = url; }

    StartUpPromotionWindowController& startUpPromotionWC();

    /// Returns at once; the downloads run in the event loop's background.
    void checkStartUpPromotion();

Q_SIGNALS:
    /// A check has ended, with the promotion shown or not.
    void checkFinished(bool shown);

private:
    void evaluate(const QByteArray& document);
    void show(const PromotionContent& content, const QImage& icon);

    QString m_remoteUrl;
    std::unique_ptr<StartUpPromotionWindowController> m_windowController;
    QNetworkAccessManager* m_network = nullptr;
};
