#pragma once

#include <QString>
#include <functional>
#include <optional>

class QFileDialog;
class QObject;
class QWidget;

/// The panel that asks for one folder (creating folders allowed), as a sheet of the parent's
/// window, without a nested event loop. Used by the folder pop-ups and by whatever must ask
/// the user for a folder it may write into.
class FolderPanel {
public:
    FolderPanel() = delete;

    struct Options {
        /// Where the panel opens; an empty or missing folder opens the user's download folder.
        QString startFolder;
        /// The confirm button's title; empty keeps the panel's own.
        QString prompt;
        /// The window title, which says what the folder is for; empty gives a plain
        /// "choose a folder".
        QString title;
    };

    /// Shows the panel and returns it (it deletes itself once answered). The completion runs
    /// once with the chosen folder's path, or nothing when the user cancelled or the window went
    /// away, unless the context object is gone by then.
    static QFileDialog* choose(QWidget* parent, const Options& options, QObject* context,
                               std::function<void(std::optional<QString> folder)> completion);

    /// The folder the panel opens in for a start folder.
    static QString openingFolder(const QString& startFolder);
};
