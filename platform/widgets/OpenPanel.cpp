#include "platform/widgets/OpenPanel.h"

#include <QFileInfo>
#include <algorithm>

namespace platform {

OpenPanel::OpenPanel(QWidget* parent)
    : QFileDialog(parent) {}

void OpenPanel::accept() {
    if (fileMode() == QFileDialog::ExistingFiles) {
        const QStringList chosen = selectedFiles();
        const bool holdsFolder = std::any_of(chosen.begin(), chosen.end(),
                                             [](const QString& path) { return QFileInfo(path).isDir(); });
        const bool allThere = std::all_of(chosen.begin(), chosen.end(),
                                          [](const QString& path) { return QFileInfo::exists(path); });
        // The toolkit's panel would go into the first folder instead of choosing it, so its own
        // accept is passed over on purpose.
        if (holdsFolder && allThere) {
            QDialog::accept(); // NOLINT(bugprone-parent-virtual-call)
            return;
        }
    }
    QFileDialog::accept();
}

} // namespace platform
