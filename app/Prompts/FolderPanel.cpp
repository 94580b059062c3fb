/*
 * Asks for one existing folder with a directory-only file dialog shown as a sheet. The call
 * returns at once; the answer comes later through the completion, after the selection has been
 * checked again and its path tidied. Dismissal and an unusable selection look the same to the
 * caller: no folder.
 */
#include "app/Prompts/FolderPanel.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/QNUtil.h"
#include "platform/widgets/OpenPanel.h"
#include "platform/widgets/Sheet.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

QString FolderPanel::openingFolder(const QString& startFolder) {
    // A start folder that has been deleted or is really a file is passed over; the home folder
    // serves when there is no download folder.
    if (!startFolder.isEmpty() && QFileInfo(startFolder).isDir())
        return startFolder;
    return QNUtil::userDownloadsPath().value_or(QDir::homePath());
}

QFileDialog* FolderPanel::choose(QWidget* parent, const Options& options, QObject* context,
                                 std::function<void(std::optional<QString> folder)> completion) {
    auto* panel = new platform::OpenPanel(parent ? parent->window() : nullptr);
    panel->setObjectName(QStringLiteral("folderPanel"));
    // Qt's own panel behaves the same on every desktop and can be a sheet of our window.
    panel->setOption(QFileDialog::DontUseNativeDialog, true);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    panel->setFileMode(QFileDialog::Directory);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setDirectory(openingFolder(options.startFolder));
    // Hidden folders stay hidden, as everywhere else on the desktop.
    panel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    if (!options.prompt.isEmpty())
        panel->setLabelText(QFileDialog::Accept, options.prompt);
    panel->setWindowTitle(options.title.isEmpty() ? localizedString(QStringLiteral("FolderPanel.Title"))
                                                  : options.title);

    // The window may take the panel with it before the answer arrives, so the completion must not
    // rely on the raw pointer.
    QPointer<QFileDialog> guard = panel;
    platform::Sheet::present(panel, context, [guard, completion = std::move(completion)](int result) {
        std::optional<QString> folder;
        if (result == QDialog::Accepted && guard) {
            const QStringList chosen = guard->selectedFiles();
            // The dialog's selection is text that may no longer name a folder by now, so it is
            // tested on disk before being handed out.
            if (!chosen.isEmpty() && QFileInfo(chosen.first()).isDir())
                folder = QDir::cleanPath(chosen.first());
        }
        if (completion)
            completion(folder);
    });
    return panel;
}
