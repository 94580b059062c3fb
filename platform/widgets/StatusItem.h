#pragma once

#include <QIcon>
#include <QObject>
#include <QRect>
#include <optional>

class QMenu;
class QSystemTrayIcon;

namespace platform {

/// The application's item in the desktop's tray: an icon that reports clicks and pops up a menu.
/// Where the desktop has no tray, nothing is shown and the item's place is the screen's top-right
/// corner, where a popover can still appear.
class StatusItem : public QObject {
    Q_OBJECT
public:
    explicit StatusItem(const QIcon& icon, QObject* parent = nullptr);
    ~StatusItem() override;

    /// Whether the desktop shows tray icons at all.
    static bool trayAvailable();

    void setVisible(bool visible);
    bool isVisible() const;
    void setToolTip(const QString& text);

    /// Pops the menu up at the item, or at the corner without a tray; returns at once.
    void popUpMenu(QMenu* menu);

    /// Where the item is on screen; the screen's corner when the tray does not say.
    QRect anchorRect() const;

Q_SIGNALS:
    void leftClicked();
    void rightClicked();

private:
    QSystemTrayIcon* m_tray = nullptr;
};

} // namespace platform
