#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QComboBox;

/// One folder choice of the preferences, shown in a pop-up: "none" at index 0 (beside the
/// archive, beside the sources, no monitoring), the chosen folder at index 1 once there is
/// one, and the entry that chooses a new folder last. The setting is a path under one key of
/// the user defaults, the empty string for none. A chosen folder is also recorded in the
/// bookmark store, so the application keeps access to it in later launches.
class FolderPopup : public QObject {
    Q_OBJECT
public:
    struct Texts {
        QString none;
        QString selectNew;
        QString brokenLocation;
        /// The folder chooser's title, which says what the folder is for.
        QString panelTitle;
    };
    FolderPopup(QComboBox* popup, QAbstractButton* revealButton, QString key, QObject* parent);

    /// Sets the items' texts; done once, when the tab loads.
    void setTexts(const Texts& texts);

    /// Shows the stored folder: none, the folder with its icon, or a folder that has gone.
    void update();
    /// The user picked an item other than the new-folder entry. Returns whether the stored
    /// folder was taken back.
    bool change(int index);
    /// Opens the folder chooser, as the new-folder entry does.
    void selectNew();
    /// Shows the stored folder in the file manager.
    void reveal() const;

    QString storedFolder() const { return m_storedFolder; }
    bool hasFolderItem() const { return m_hasFolderItem; }
    int selectNewIndex() const;

Q_SIGNALS:
    /// A folder from the chooser was stored.
    void folderChosen(const QString& path);
    /// The stored folder was taken back from its item.
    void folderRestored();
    /// The chooser closed, with or without a folder, and the pop-up shows the setting again.
    void panelClosed();

private:
    void activated(int index);

    QComboBox* m_popup;
    QAbstractButton* m_revealButton;
    QString m_key;
    QString m_storedFolder;
    QString m_brokenText;
    QString m_panelTitle;
    bool m_hasFolderItem = false;
    int m_lastIndex = 0;
};
