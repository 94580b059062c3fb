/*
 * A combo box used as a folder button: its selection springs back to the folder item, and picking
 * the last item opens the folder panel. The full path is kept apart from the item text, which is
 * shortened again whenever the path or the width changes.
 */
#include "app/Prompts/FolderPopUpButton.h"

#include "app/Prompts/FolderPanel.h"

#include <QFileIconProvider>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

FolderPopUpButton::FolderPopUpButton(QWidget* parent)
    : QComboBox(parent) {
    setEditable(false);
    // The path can be long: the pop-up keeps a modest width and shortens the text instead.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addItem(QFileIconProvider().icon(QFileIconProvider::Folder), QString());
    // The separator counts as an item, so the folder is 0, the separator 1 and the choose item 2,
    // which chooseIndex() finds as the last. An item appended later would take over that role.
    insertSeparator(1);
    addItem(QString());
    setCurrentIndex(folderIndex);
    connect(this, &QComboBox::activated, this, &FolderPopUpButton::itemActivated);
}

// Emits nothing, so an owner can set the folder from its folderChosen slot without a loop.
void FolderPopUpButton::setFolder(const QString& path) {
    m_folder = path;
    updateFolderItem();
}

void FolderPopUpButton::setChooseTitle(const QString& title) {
    setItemText(chooseIndex(), title);
}

void FolderPopUpButton::setEmptyFolderTitle(const QString& title) {
    m_emptyTitle = title;
    updateFolderItem();
}

void FolderPopUpButton::itemActivated(int index) {
    // Reselected before the panel opens, so the choose title does not stay in the closed control.
    // activated comes from user choices only, so this does not call the slot again.
    setCurrentIndex(folderIndex);
    if (index == chooseIndex())
        chooseFolder();
}

void FolderPopUpButton::chooseFolder() {
    FolderPanel::choose(this, {m_folder, QString()}, this, [this](std::optional<QString> chosen) {
        setCurrentIndex(folderIndex);
        if (!chosen)
            return;
        // Stored before the signal, so that folder() and the signal's argument agree for
        // listeners.
        setFolder(*chosen);
        Q_EMIT folderChosen(*chosen);
    });
}

void FolderPopUpButton::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    updateFolderItem();
}

void FolderPopUpButton::updateFolderItem() {
    const QString text = m_folder.isEmpty() ? m_emptyTitle : m_folder;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect label =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With a field 200 wide and an icon 16 wide, 176 pixels are left for the text. Before layout
    // the result can be zero or less, and the text is then put in whole until a resize.
    const int room = label.width() - iconSize().width() - 8;
    setItemText(folderIndex, room > 0 ? fontMetrics().elidedText(text, Qt::ElideMiddle, room) : text);
    setItemData(folderIndex, m_folder, Qt::ToolTipRole);
    setToolTip(m_folder);
}
