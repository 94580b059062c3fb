#include "platform/widgets/OpenPanel.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSplitter>
#include <algorithm>

namespace platform {

OpenPanel::OpenPanel(QWidget* parent)
    : QFileDialog(parent) {}

QLineEdit* OpenPanel::nameBox() const {
    return findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void OpenPanel::hideCompletions() const {
    if (QLineEdit* box = nameBox(); box && box->completer() && box->completer()->popup())
        box->completer()->popup()->hide();
}

QString OpenPanel::typedFolder() const {
    QLineEdit* box = nameBox();
    const QString typed = box ? box->text() : QString();
    // Quoted names are a chosen set, which is taken as it stands.
    if (typed.isEmpty() || typed.contains(QLatin1Char('"')))
        return {};
    QString path = typed;
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path.replace(0, 1, QDir::homePath());
    const QFileInfo folder(directory().absoluteFilePath(path));
    return folder.isDir() ? folder.absoluteFilePath() : QString();
}

void OpenPanel::accept() {
    if (fileMode() == QFileDialog::Directory && !typedFolder().isEmpty()) {
        // The toolkit marks each folder the box names on the way, the shown one too once the box
        // is emptied, and its choice is the first marked: the folder typed is the one chosen.
        if (auto* list = findChild<QListView*>(QStringLiteral("listView")); list && list->selectionModel())
            list->selectionModel()->clear();
    }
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

void OpenPanel::done(int result) {
    // The list is a window of its own: left open, it would stay over the window below and take
    // its next click.
    hideCompletions();
    QFileDialog::done(result);
}

bool OpenPanel::openTypedFolder() {
    const QString folder = typedFolder();
    if (folder.isEmpty())
        return false;
    hideCompletions();
    setDirectory(folder);
    nameBox()->clear();
    return true;
}

bool OpenPanel::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the completion list forwards the key to the name box, which would accept.
    if (event->type() == QEvent::KeyPress && fileMode() == QFileDialog::ExistingFiles) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && openTypedFolder())
            return true;
    }
    return QFileDialog::eventFilter(watched, event);
}

void OpenPanel::showEvent(QShowEvent* event) {
    // Qt's own panel opens at its smallest, with a side bar too narrow for the places' names.
    if (!m_roomGiven) {
        m_roomGiven = true;
        resize(size().expandedTo(QSize(760, 460)));
        if (auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
            splitter && splitter->count() == 2)
            splitter->setSizes({180, width() - 180});
        if (QLineEdit* box = nameBox()) {
            box->installEventFilter(this);
            if (box->completer())
                box->completer()->popup()->installEventFilter(this);
        }
    }
    QFileDialog::showEvent(event);
}

} // namespace platform
