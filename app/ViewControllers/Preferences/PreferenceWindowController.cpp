/*
 * Hosts the tab widget in a top-level window and controls how it is shown. The first showing sizes
 * and places the window, then fits it to the current tab; later ones only show it and bring it
 * forward.
 */
#include "app/ViewControllers/Preferences/PreferenceWindowController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/BundleResources.h"
#include "app/Controls/WindowPlacement.h"
#include "app/ViewControllers/Preferences/PreferenceTabViewController.h"
#include "platform/widgets/WindowActivation.h"

#include <QIcon>
#include <QVBoxLayout>

PreferenceWindowController::PreferenceWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_tabViewController(new PreferenceTabViewController) {
    setObjectName(QStringLiteral("preferencesWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabViewController);
    setWindowTitle(localizedString(QStringLiteral("PreferenceTabViewController.Window.title")));
    controls::loadBundleResources();
    setWindowIcon(QIcon(QStringLiteral(":/images/AppIcon.svg")));
}

void PreferenceWindowController::showWindow() {
    // The first showing takes the selected tab's size; later ones keep the window as it was.
    const bool first = !testAttribute(Qt::WA_WState_ExplicitShowHide);
    if (first) {
        adjustSize();
        controls::placeNewWindow(this);
    }
    show();
    // fitWindowToTab subtracts the page's size from the window's, so it runs after show() has laid
    // both out.
    if (first)
        m_tabViewController->fitWindowToTab(m_tabViewController->currentWidget(), false);
    platform::WindowActivation::bringForward(this);
}
