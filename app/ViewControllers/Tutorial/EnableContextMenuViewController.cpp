/*
 * Shows one of two states, depending on whether the plug-in is found in a fixed list of folders.
 * refresh() does the search and sets the texts from its result, and the button's click acts on
 * that same stored result, so the label and the action agree until the next search.
 */
#include "app/ViewControllers/Tutorial/EnableContextMenuViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/FileManagerPlugin.h"
#include "app/ViewControllers/Tutorial/TutorialPageStyle.h"
#include "platform/core/Paths.h"
#include "platform/core/Workspace.h"
#include "ui_EnableContextMenuViewController.h"

#include <QUrl>

// The default folders are worked out once, here; later searches go through the same list.
EnableContextMenuViewController::EnableContextMenuViewController(QWidget* parent)
    : EnableContextMenuViewController(braxen::fileManagerExtensionFolders(), parent) {}

EnableContextMenuViewController::EnableContextMenuViewController(const QStringList& extensionFolders,
                                                                 QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::EnableContextMenuViewController>())
    , m_folders(extensionFolders) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("finderExtension"));
    braxen::styleTutorialPage(ui->pageImage, ui->titleTextField);
    connect(ui->enableBtn, &QPushButton::clicked, this,
            &EnableContextMenuViewController::openExtensionSettings);
    refresh();
}

EnableContextMenuViewController::~EnableContextMenuViewController() = default;

// Texts and m_plugin must change together, since the click handler looks only at m_plugin.
void EnableContextMenuViewController::refresh() {
    m_plugin = braxen::installedFileManagerPlugin(m_folders);
    ui->titleTextField->setText(localizedString(QStringLiteral("Welcome.MenuContext.title")));
    if (m_plugin) {
        ui->contentTextField->setText(localizedString(QStringLiteral("Welcome.MenuContext.content")));
        ui->enableBtn->setText(localizedString(QStringLiteral("Welcome.MenuContext.btn")));
    } else {
        ui->contentTextField->setText(localizedString(QStringLiteral("Welcome.MenuContext.content.missing")));
        ui->enableBtn->setText(localizedString(QStringLiteral("Welcome.MenuContext.btn.check")));
    }
}

void EnableContextMenuViewController::openExtensionSettings() {
    // This click only searches again. If the plug-in has now appeared, the texts change and it
    // takes a further click to open the file manager.
    if (!m_plugin) {
        refresh();
        return;
    }
    // The file manager is the desktop's handler of folders: opening the home folder shows it.
    platform::Workspace::open(QUrl::fromLocalFile(platform::Paths::home()));
}
