#include "app/ViewControllers/Preferences/PreferenceWindowController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/ViewControllers/Preferences/PreferenceTabViewController.h"

#include <QVBoxLayout>

PreferenceWindowController::PreferenceWindowController(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_tabViewController(new PreferenceTabViewController) {
    setObjectName(QStringLiteral("preferencesWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabViewController);
    setWindowTitle(localizedString(QStringLiteral("PreferenceTabViewController.Window.title")));
}

void PreferenceWindowController::showWindow() {
    // The first showing takes the selected tab's size; later ones keep the window as it was.
    const bool first = !testAttribute(Qt::WA_WState_ExplicitShowHide);
    show();
    if (first)
        m_tabViewController->fitWindowToTab(m_tabViewController->currentWidget(), false);
    raise();
    activateWindow();
}
