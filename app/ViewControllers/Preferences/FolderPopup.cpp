/*
 * Keeps a pop-up, a reveal button and one stored path in step. A pick by the user arrives in
 * activated, which either opens the folder chooser or writes the setting, and both ways end in
 * update, which reads the setting back and redraws. The last folder is also remembered in memory,
 * so choosing "none" clears the setting while the folder's item stays available for taking it
 * back.
 */
#include "app/ViewControllers/Preferences/FolderPopup.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/ViewControllers/Preferences/OpenPanel.h"
#include "app/ViewControllers/Preferences/PreferenceRules.h"
#include "platform/core/Paths.h"
#include "platform/core/Workspace.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QUrl>

FolderPopup::FolderPopup(QComboBox* popup, QAbstractButton* revealButton, QString key, QObject* parent)
    : QObject(parent)
    , m_popup(popup)
    , m_revealButton(revealButton)
    , m_key(std::move(key)) {
    m_popup->clear();
    m_popup->addItem(QString());
    m_popup->insertSeparator(1);
    m_popup->addItem(QString());
    m_popup->setIconSize(QSize(16, 16));
    // The activated signal comes only from the user's picks, so the setCurrentIndex calls in
    // update do not lead back here.
    connect(m_popup, &QComboBox::activated, this, &FolderPopup::activated);
}

void FolderPopup::setTexts(const Texts& texts) {
    m_popup->setItemText(0, texts.none);
    m_popup->setItemText(selectNewIndex(), texts.selectNew);
    m_brokenText = texts.brokenLocation;
    m_panelTitle = texts.panelTitle;
}

int FolderPopup::selectNewIndex() const {
    // Always the last item: index 2 while the list is none, separator, new folder, and index 3
    // once a folder item stands at 1.
    return m_popup->count() - 1;
}

void FolderPopup::update() {
    const QVariant stored = QNDefaults::object(m_key);
    const QString folder = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    // A stored value that is not a string also counts as none. The folder item, if there is one,
    // is kept so that change can restore it.
    if (folder.isEmpty()) {
        m_revealButton->hide();
        m_popup->setCurrentIndex(0);
        m_lastIndex = 0;
        return;
    }
    m_storedFolder = folder;
    const QFileInfo info(folder);
    if (info.isDir()) {
        const QString title = preferences::abbreviatedPath(folder, platform::Paths::home());
        if (!m_hasFolderItem) {
            m_popup->insertItem(1, title);
            m_hasFolderItem = true;
        }
        m_popup->setItemText(1, title);
        m_popup->setItemIcon(1, QFileIconProvider().icon(info));
        m_popup->setItemData(1, folder, Qt::ToolTipRole);
        m_revealButton->show();
        m_popup->setCurrentIndex(1);
        m_lastIndex = 1;
        return;
    }
    // Gone, or no longer a folder: say so, and keep the setting until the user chooses again.
    if (m_hasFolderItem) {
        m_popup->setItemText(1, m_brokenText);
        m_popup->setItemIcon(1, QIcon());
        m_popup->setItemData(1, folder, Qt::ToolTipRole);
    }
    m_revealButton->hide();
    // After a cancelled chooser the pop-up still stands on the new-folder entry, which is no
    // setting; go back to the last valid choice.
    if (m_popup->currentIndex() == selectNewIndex())
        m_popup->setCurrentIndex(m_lastIndex);
}

bool FolderPopup::change(int index) {
    bool restored = false;
    if (index == 0) {
        QNDefaults::set(QString(), m_key);
    } else if (index == 1 && m_hasFolderItem && !m_storedFolder.isEmpty()) {
        QNDefaults::set(m_storedFolder, m_key);
        restored = true;
    }
    update();
    // Signalled after update, so receivers find the pop-up already showing the restored folder.
    if (restored)
        Q_EMIT folderRestored();
    return restored;
}

void FolderPopup::selectNew() {
    const QVariant stored = QNDefaults::object(m_key);
    const QString current = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    preferences::OpenPanel panel;
    panel.startFolder =
        !current.isEmpty() && QFileInfo(current).isDir() ? current : platform::Paths::downloads();
    panel.canCreateFolders = true;
    panel.title = m_panelTitle;
    // The setting is stored before update reads it back, and folderChosen comes before
    // panelClosed. On cancel only the refresh and panelClosed happen.
    panel.present(m_popup, this, [this](std::optional<QString> folder) {
        if (folder) {
            QNDefaults::set(*folder, m_key);
            m_storedFolder = *folder;
            QNBookMarkCacher::shared().store({QUrl::fromLocalFile(*folder)});
        }
        update();
        if (folder)
            Q_EMIT folderChosen(*folder);
        Q_EMIT panelClosed();
    });
}

void FolderPopup::reveal() const {
    const QVariant stored = QNDefaults::object(m_key);
    const QString folder = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    // Checked again here, since the folder may have gone after update showed the button.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        platform::Workspace::open(QUrl::fromLocalFile(folder));
}

void FolderPopup::activated(int index) {
    if (index == selectNewIndex()) {
        selectNew();
        return;
    }
    change(index);
}
