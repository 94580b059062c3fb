#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QProxyStyle>
#include <optional>

class QApplication;

/// Follows the desktop's light or dark preference, now and whenever the portal announces a new
/// "color-scheme": when the portal asks for dark and the platform's palette is light (no theme
/// plug-in carried it over), the application takes a dark palette of its own, so the drawn
/// controls and the standard widgets agree; back to light, it takes the platform's again.
void applyDesktopAppearance(QApplication& application);

namespace controls {

/// Applies a preference: dark, light, or none (the platform's palette as it is).
void applyColorScheme(QApplication& application, std::optional<bool> prefersDark);

/// Listens for the portal's SettingChanged of "org.freedesktop.appearance color-scheme".
class PortalAppearanceWatcher : public QObject {
    Q_OBJECT
public:
    explicit PortalAppearanceWatcher(QApplication& application);

public Q_SLOTS:
    void settingChanged(const QDBusMessage& message);

private:
    QApplication& m_application;
};

/// The application's dark appearance: the dark palette drawn by `DarkFusionStyle`.
void useDarkAppearance(QApplication& application);

/// The style of the dark palette: Fusion, whose check boxes and radio buttons take their edge
/// from a darkened window colour, which vanishes against a dark field. This one draws the edge
/// in the palette's mid colour.
class DarkFusionStyle : public QProxyStyle {
public:
    DarkFusionStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace controls
