/*
 * Builds a folder-only file dialog from the struct's fields and shows it as a sheet, returning the
 * dialog while the choice is still open. The outcome reaches the caller only through the
 * completion, as a path or as nothing.
 */
#include "app/ViewControllers/Preferences/OpenPanel.h"

#include "platform/widgets/OpenPanel.h"
#include "platform/widgets/Sheet.h"

#include <QDir>
#include <QFileDialog>

namespace preferences {

QFileDialog* OpenPanel::present(QWidget* parent, QObject* context,
                                std::function<void(std::optional<QString> folder)> completion) const {
    auto* dialog = new platform::OpenPanel(parent->window());
    dialog->setObjectName(QStringLiteral("openPanel"));
    // The desktop's own dialog would run its own loop and cannot be a sheet.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setOption(QFileDialog::ReadOnly, !canCreateFolders);
    // A start folder that is missing is skipped, which leaves the dialog in its own default
    // directory.
    if (!startFolder.isEmpty() && QDir(startFolder).exists())
        dialog->setDirectory(startFolder);
    if (!prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, prompt);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    platform::Sheet::present(dialog, context, [dialog, completion = std::move(completion)](int result) {
        if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
            completion(std::nullopt);
            return;
        }
        // Cleaning gives one spelling per path: "/data/out/" and "/data/./out" both become
        // "/data/out".
        completion(QDir::cleanPath(dialog->selectedFiles().constFirst()));
    });
    return dialog;
}

} // namespace preferences
