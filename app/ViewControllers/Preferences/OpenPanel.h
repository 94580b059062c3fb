#pragma once

#include <QString>
#include <functional>
#include <optional>

class QFileDialog;
class QObject;
class QWidget;

namespace preferences {

/// A folder chooser shown as a sheet of the window, without a nested event loop.
struct OpenPanel {
    QString startFolder;
    bool canCreateFolders = true;
    QString prompt; // the accept button's title; the toolkit's own when empty
    QString title;  // says what the folder is for; a bare toolkit title tells the user nothing

    /// The dialog is named "openPanel". The completion gets the chosen folder's path, or none when
    /// the user cancelled; it is dropped when the context goes first.
    QFileDialog* present(QWidget* parent, QObject* context,
                         std::function<void(std::optional<QString> folder)> completion) const;
};

} // namespace preferences
