#pragma once

#include <QString>
#include <QStringList>

/// The values of the remote configuration document; the field names are its keys.
struct QNServerData {
    QString version = QStringLiteral("1.0");
    qint64 interval = 20;
    bool banner_ad_on_off = false;
    bool enable_secure_extract = true;
    bool enable_zip_force_recommand_player = true;
    bool enable_zip_force_recommand_paste = true;
    bool enable_iphone_zip_ad = false;
    bool enable_zip_force_recommand_vault = true;
    qint64 start_push_ad_threshold = 10;
    /// The application's store page.
    QString bundle_url;
    bool enable_pellex_promote = false;
    qint64 behavior_after_free_promote = 0;
    bool disable_autologin_reminder = true;
    qint64 new_moreTool_tag = 1;
    /// The maker's page of further tools, when there is one.
    QStringList web_ad_list;
    QString moreToolsUrl;
    qint64 rating_interval = 3;
    qint64 web_ad_interval = 5;

    /// The values before any document arrived; the addresses come from the addresses resource.
    static QNServerData defaults();
};
