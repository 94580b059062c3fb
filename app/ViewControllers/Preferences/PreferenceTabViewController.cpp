/*
 * Builds the row of tabs and fits the window to the page on show. A change of tab runs
 * tabWillBeSelected, which loads the page and records its preferred size in m_tabViewSizes, and
 * then tabWasSelected, which sets the window title and has fitWindowToTab read that record. The
 * order matters, as a page without a recorded size leaves the window unchanged.
 */
#include "app/ViewControllers/Preferences/PreferenceTabViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/ViewControllers/Preferences/PreferenceCompressVC.h"
#include "app/ViewControllers/Preferences/PreferenceExtractVC.h"
#include "app/ViewControllers/Preferences/PreferenceGeneralVC.h"
#include "app/ViewControllers/Preferences/PreferencePasswordVC.h"
#include "app/ViewControllers/Preferences/PreferencePermissionVC.h"

#include <QPropertyAnimation>
#include <QTabBar>

PreferenceTabViewController::PreferenceTabViewController(QWidget* parent)
    : QTabWidget(parent)
    , m_general(new PreferenceGeneralVC)
    , m_extraction(new PreferenceExtractVC)
    , m_compression(new PreferenceCompressVC)
    , m_password(new PreferencePasswordVC)
    , m_permission(new PreferencePermissionVC) {
    setObjectName(QStringLiteral("preferenceTabs"));
    setDocumentMode(true);
    setIconSize(QSize(20, 20));
    // Every tab stays in sight: the window is never narrower than the row of tabs.
    setUsesScrollButtons(false);
    // The rows must keep the order of the Index enum, because setUpTabItems addresses the tabs by
    // those numbers.
    const struct {
        PreferenceBaseVC* tab;
        const char* name;
        const char* image;
    } tabs[] = {{m_general, "generalItem", "pref_general"},
                {m_extraction, "extractionItem", "pref_extract"},
                {m_compression, "compressionItem", "pref_compress"},
                {m_password, "passwordItem", "pref_password"},
                {m_permission, "permissionItem", "pref_permission"}};
    for (const auto& each : tabs) {
        each.tab->setObjectName(QLatin1String(each.name));
        // addTab makes the page a child of the tab widget, which then owns it. The text stays
        // empty until setUpTabItems runs.
        addTab(each.tab, PreferenceBaseVC::image(QLatin1String(each.image)), QString());
    }
    setUpTabItems();
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        QWidget* item = widget(index);
        tabWillBeSelected(item);
        tabWasSelected(item);
    });
    // Adding the first page selected it before the connection above existed, so its loading and
    // measuring are started by hand.
    tabWillBeSelected(currentWidget());
}

void PreferenceTabViewController::setUpTabItems() {
    setTabText(general, localizedString(QStringLiteral("PreferenceTabViewController.generalItem")));
    setTabText(extraction, localizedString(QStringLiteral("PreferenceTabViewController.extractionItem")));
    setTabText(compression, localizedString(QStringLiteral("PreferenceTabViewController.compressionItem")));
    setTabText(password, localizedString(QStringLiteral("PreferenceTabViewController.passwordItem")));
    setTabText(permission, localizedString(QStringLiteral("PreferenceTabViewController.permissionItem")));
}

void PreferenceTabViewController::tabWillBeSelected(QWidget* item) {
    // The cast also turns away a null item, which widget() returns for an index of -1.
    auto* tab = qobject_cast<PreferenceBaseVC*>(item);
    if (!tab)
        return;
    tab->loadViewIfNeeded();
    // Only the selected tab decides how small the window may get.
    for (int i = 0; i < count(); ++i)
        widget(i)->setSizePolicy(widget(i) == item
                                     ? QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred)
                                     : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored));
    m_tabViewSizes.insert(item, tab->preferredContentSize());
}

void PreferenceTabViewController::tabWasSelected(QWidget* item) {
    if (!item)
        return;
    QWidget* shown = window();
    // A hidden window keeps its title and size. The size recorded by tabWillBeSelected stays
    // available for the window's first showing.
    if (!shown->isVisible())
        return;
    shown->setWindowTitle(tabText(indexOf(item)));
    fitWindowToTab(item, true);
}

void PreferenceTabViewController::fitWindowToTab(QWidget* item, bool animated) {
    QWidget* shown = window();
    const auto size = m_tabViewSizes.constFind(item);
    if (size == m_tabViewSizes.constEnd())
        return;
    // The window's frame around the page stays; the page takes the tab's size. A window's
    // geometry is anchored at its top-left corner, so the top edge stays where it was.
    const QSize chrome = shown->size() - item->size();
    // With a 600x500 window, a 580x440 page and a recorded size of 500x300, chrome is 20x60 and
    // the target 520x360, before it is raised to the window's minimum and to the width of the tab
    // row.
    const QSize target = (chrome + *size)
                             .expandedTo(shown->minimumSizeHint())
                             .expandedTo(QSize(tabBar()->sizeHint().width(), 0));
    if (!animated) {
        shown->resize(target);
        return;
    }
    // No start value is set, so the animation begins at the window's current size.
    auto* animation = new QPropertyAnimation(shown, "size", shown);
    animation->setDuration(150);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}
