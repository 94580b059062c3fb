#pragma once

#include <QComboBox>

/// The pop-up that shows a chosen folder and offers to choose another: item 0 is the folder
/// (its path shortened in the middle, whole in the tool tip), the last item opens the folder
/// panel. After any choice, confirmed or not, item 0 is selected again. One control for every
/// place that picks a folder.
class FolderPopUpButton : public QComboBox {
    Q_OBJECT
public:
    explicit FolderPopUpButton(QWidget* parent = nullptr);

    QString folder() const { return m_folder; }
    /// Shows the folder as item 0; the empty path shows the empty-folder title.
    void setFolder(const QString& path);

    /// The title of the item that opens the panel.
    void setChooseTitle(const QString& title);
    /// What item 0 says while no folder is set.
    void setEmptyFolderTitle(const QString& title);

    /// Opens the folder panel now, as choosing the last item does.
    void chooseFolder();

    static constexpr int folderIndex = 0;
    int chooseIndex() const { return count() - 1; }

Q_SIGNALS:
    /// The user chose a folder in the panel; folder() already gives it.
    void folderChosen(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void itemActivated(int index);
    void updateFolderItem();

    QString m_folder;
    QString m_emptyTitle;
};
