#include "platform/widgets/OpenPanel.h"

#include <QFileInfo>
#include <QSplitter>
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

void OpenPanel::showEvent(QShowEvent* event) {
    // Qt's own panel opens at its smallest, with a side bar too narrow for the places' names.
    if (!m_roomGiven) {
        m_roomGiven = true;
        resize(size().expandedTo(QSize(760, 460)));
        if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
            splitter && splitter->count() == 2)
            splitter->setSizes({180, width() - 180});
    }
    QFileDialog::showEvent(event);
}

} // namespace platform
