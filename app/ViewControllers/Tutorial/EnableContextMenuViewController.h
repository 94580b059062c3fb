#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class EnableContextMenuViewController;
}

/// The tutorial's first page: whether the plug-in that adds Braxen's items to the file
/// manager's context menu is installed, and how to get it. With the plug-in in place the
/// button opens the file manager to try it; without it the button looks again, for a user
/// who has just installed it.
class EnableContextMenuViewController : public QWidget {
    Q_OBJECT
public:
    /// Looks for the plug-in in the given extension folders.
    explicit EnableContextMenuViewController(QWidget* parent = nullptr);
    EnableContextMenuViewController(const QStringList& extensionFolders, QWidget* parent = nullptr);
    ~EnableContextMenuViewController() override;

    std::optional<QString> installedPlugin() const { return m_plugin; }

    /// The button's action.
    void openExtensionSettings();

private:
    void refresh();

    std::unique_ptr<Ui::EnableContextMenuViewController> ui;
    QStringList m_folders;
    std::optional<QString> m_plugin;
};
