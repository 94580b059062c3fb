/*
 * Builds the tutorial's window around a single page controller and brings it to the front on
 * request. The window owns the pages and the layout through Qt's parent links, so nothing is
 * deleted by hand.
 */
#include "app/ViewControllers/Tutorial/WelcomeWindowController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/BundleResources.h"
#include "app/Controls/WindowPlacement.h"
#include "app/ViewControllers/Tutorial/QNPageController.h"
#include "platform/widgets/WindowActivation.h"

#include <QIcon>
#include <QVBoxLayout>

namespace braxen {

WelcomeWindowController::WelcomeWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window) {
    // Comes before the icon is created, whose path points into the bundled resources.
    controls::loadBundleResources();
    setObjectName(QStringLiteral("welcomeWindowController"));
    setWindowTitle(localizedString(QStringLiteral("Welcome.window.title")));
    setWindowIcon(QIcon(QStringLiteral(":/images/AppIcon.svg")));
    auto* layout = new QVBoxLayout(this);
    // Without margins the pages reach the window's edges and set their own spacing.
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QNPageController(this);
    layout->addWidget(m_pages);
    setMinimumSize(560, 420);
}

// Placing comes before bringing forward, and both run on every call, not just the first.
void WelcomeWindowController::showWindow() {
    controls::placeNewWindow(this);
    platform::WindowActivation::bringForward(this);
}

} // namespace braxen
