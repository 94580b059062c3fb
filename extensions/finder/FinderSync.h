#pragma once

#include "app/Common/Shared/MessageChannel.h"
#include "app/Common/Shared/WormMessageAction.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

/// The file manager's context menu for Braxen: which items a selection gets, and the hand-off of
/// the chosen one to the application. It lives inside the file manager's process, so it uses Qt
/// Core only, makes no Qt application object, and never waits long: the one bus call it makes
/// has a short time limit, and the application is never waited for.
class FinderSync {
public:
    /// One selected item: its address and the name the file manager shows for it.
    struct SelectedItem {
        QUrl url;
        QString displayName;
    };

    /// One item of the menu; `identifier` names it for the file manager ("decompressionAction").
    struct MenuItem {
        WormMessageAction action;
        QString identifier;
        QString title;
        QString image;
        bool operator==(const MenuItem&) const = default;
    };

    /// The switches that hide items, as the application's preferences set them.
    struct HiddenActions {
        bool extract = false;
        bool preview = false;
        bool compress = false;
    };

    FinderSync();
    ~FinderSync();
    FinderSync(const FinderSync&) = delete;
    FinderSync& operator=(const FinderSync&) = delete;

    /// The menu for the selection, with the hide switches read afresh from the shared settings.
    QList<MenuItem> menuForSelection(const QList<SelectedItem>& selection);
    /// The menu for the selection under the given switches: Extract and, for one item, Preview
    /// when every item is an archive; Compress otherwise. Empty for an empty selection and for
    /// one that holds anything but local files (the Trash, a remote place).
    QList<MenuItem> menuForSelection(const QList<SelectedItem>& selection, const HiddenActions& hidden);

    /// Hands the selection to the application: a message on the channel when it runs and has
    /// finished launching, else the request parked in the shared settings and the application
    /// started by its address. Returns at once; an empty selection does nothing.
    void send(WormMessageAction action, const QList<QUrl>& urls) const;

    /// Whether the application runs and has finished launching.
    static bool isMainAppRunning();
    /// Parks the request in the shared settings (action first, then the items) and opens the
    /// application's address.
    static void openMainApp(WormMessageAction action, const QList<QUrl>& urls);

    /// The path extensions that count as archives, from the bundled "SupportArchiveType" list;
    /// empty when the list is missing or holds anything but strings.
    static QStringList loadSupportArchiveTypes();
    /// The list as it stands in a property list; empty unless it is an array of strings.
    static QStringList parseSupportArchiveTypes(const QByteArray& bytes);
    /// Whether every item's path extension (after the last point of its name; none for a name
    /// without one) is one of the list's, compared exactly. False for an empty list.
    static bool allSelectedAreArchives(const QList<QUrl>& urls, const QStringList& types);

    /// The title of an item: its text with "%FILE%" replaced by the label, then "%APPNAME%" by
    /// the application's name. Nothing else in the text is interpreted.
    static QString itemTitle(const QString& text, const QString& label, const QString& appName);
    /// A title as the file manager's menu shows it literally: its menus read "_" as the mark of a
    /// keyboard mnemonic, so each one is doubled.
    static QString menuLabel(const QString& title);

    /// The text of a key in the user's language, from the bundled tables; the key itself when
    /// no table has it.
    static QString localizedString(const QString& key);

private:
    const QStringList& supportArchiveTypes();

    MessageChannel m_wormhole;
    QStringList m_supportArchiveType;
    bool m_supportArchiveTypeLoaded = false;
};
