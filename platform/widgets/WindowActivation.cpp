#include "platform/widgets/WindowActivation.h"

#include "platform/core/ActivationToken.h"

#include <QGuiApplication>
#include <QWidget>

namespace platform {

void WindowActivation::bringForward(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    const QString token = ActivationToken::take();
    const bool handOver =
        !token.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    // Qt's Wayland shell takes the token from the environment as the window asks for the focus,
    // and clears it; whatever it left is cleared here, so no program started later inherits it.
    if (handOver)
        qputenv("XDG_ACTIVATION_TOKEN", token.toUtf8());
    window->activateWindow();
    if (handOver)
        qunsetenv("XDG_ACTIVATION_TOKEN");
}

} // namespace platform
