#pragma once

#include <QString>

/// Every host, store page and product id the application knows, from the one bundled
/// addresses resource. It ships with no hosts; a string stored in the user defaults under an
/// entry's name overrides that entry, so a build or a user can point the application at a
/// server of their own. An empty value means there is none: whoever needs it does nothing,
/// or falls back to something bundled, rather than reach out anywhere.
namespace braxen::Addresses {

/// Base address of the remote configuration ("https://host" or just "host").
inline const QString configurationHost = QStringLiteral("ConfigurationHost");
/// Base address of the start-up promotion documents.
inline const QString promotionHost = QStringLiteral("PromotionHost");
/// The application's page in the store.
inline const QString appStorePage = QStringLiteral("AppStorePage");
/// The store's page for reviewing the application.
inline const QString appReviewPage = QStringLiteral("AppReviewPage");
/// The maker's page of further tools.
inline const QString moreToolsPage = QStringLiteral("MoreToolsPage");
/// Where support e-mail goes.
inline const QString supportEmail = QStringLiteral("SupportEmail");
/// The store pages of the maker's media player (one for the preview's banner, one for the
/// banner beside it), clipboard product and screen-mirroring product.
inline const QString mediaPlayerStorePage = QStringLiteral("MediaPlayerStorePage");
inline const QString mediaPlayerBannerStorePage = QStringLiteral("MediaPlayerBannerStorePage");
inline const QString clipboardStorePage = QStringLiteral("ClipboardStorePage");
inline const QString mirroringStorePage = QStringLiteral("MirroringStorePage");

/// The support pages: one for the Chinese region, one for every other.
inline const QString supportPage = QStringLiteral("SupportPage");
inline const QString supportPageChina = QStringLiteral("SupportPageChina");
/// Desktop-entry ids of the maker's media player and of its second edition.
inline const QString mediaPlayerAppId = QStringLiteral("MediaPlayerAppId");
inline const QString mediaPlayerSecondEditionAppId = QStringLiteral("MediaPlayerSecondEditionAppId");

/// The entry's value: the user defaults' string when there is one, else the resource's,
/// else empty.
QString value(const QString& entry);

/// A base address as a URL, "https://" assumed when it names no scheme; invalid when empty.
QString baseUrl(const QString& entry);

} // namespace braxen::Addresses
