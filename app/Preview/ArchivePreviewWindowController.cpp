/*
 * Builds the preview window, puts the content view under a toolbar and passes toolbar clicks on to
 * that view. The content view holds the search and filter flags and the filter choices; this
 * window reads them back before each toggle and keeps the icons in step. The filter popover is
 * made afresh whenever the filter is switched on, and calls back when it hides. Closing passes
 * through closeEvent, which puts the close off while a drag is being prepared.
 */
#include "app/Preview/ArchivePreviewWindowController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/BundleResources.h"
#include "app/Controls/ControlFont.h"
#include "app/Controls/ExtractAllButton.h"
#include "app/Controls/ExtractSelectedButton.h"
#include "app/Controls/WindowPlacement.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "app/Preview/FilterViewController.h"
#include "app/Preview/ui_ArchivePreviewWindowController.h"

#include <QCloseEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

// The name goes without folder or extension: "AppIcon" becomes ":/images/AppIcon.svg".
QIcon bundleIcon(const QString& name) {
    return QIcon(QStringLiteral(":/images/%1.svg").arg(name));
}

} // namespace

ArchivePreviewWindowController::ArchivePreviewWindowController(std::shared_ptr<PreviewPrompts> prompts,
                                                               QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ui(std::make_unique<Ui::ArchivePreviewWindowController>()) {
    // Comes before the form and the icons, which are read from ":/images/" paths.
    controls::loadBundleResources();
    m_ui->setupUi(this);
    m_content = new ArchivePreviewViewController(std::move(prompts), m_ui->contentContainer);
    m_content->setObjectName(QStringLiteral("archiverPreviewViewController"));
    m_ui->contentContainerLayout->addWidget(m_content);
    setUpToolbar();
    searchToolbarItem()->setIcon(bundleIcon(QStringLiteral("search_normal")));
    filterToolbarItem()->setIcon(bundleIcon(QStringLiteral("filter_list_normal")));
    searchToolbarItem()->setToolTip(
        localizedString(QStringLiteral("ArchivePreviewWindowController.toolbar.search")));
    filterToolbarItem()->setToolTip(
        localizedString(QStringLiteral("ArchivePreviewWindowController.toolbar.filter")));
    // The accessible names are copied from the tooltips, so the tooltips have to be set first.
    searchToolbarItem()->setAccessibleName(searchToolbarItem()->toolTip());
    filterToolbarItem()->setAccessibleName(filterToolbarItem()->toolTip());
    connect(searchToolbarItem(), &QToolButton::clicked, this, [this] { toggleSearch(); });
    // The button itself is passed along because the popover places itself under the widget it is
    // given.
    connect(filterToolbarItem(), &QToolButton::clicked, this, [this] { toggleFilter(filterToolbarItem()); });
    connect(extractAllButton(), &QAbstractButton::clicked, this, [this] { extractAll(); });
    connect(extractSelectedButton(), &QAbstractButton::clicked, this, [this] { extractSelected(); });
    // Leads through closeEvent like any other close, so a running drag is waited for and the
    // temporary items are cleaned up here too.
    connect(m_content, &ArchivePreviewViewController::closeRequested, this, &QWidget::close);
    resize(960, 640);
    setWindowIcon(bundleIcon(QStringLiteral("AppIcon")));
}

ArchivePreviewWindowController::~ArchivePreviewWindowController() = default;

// The order matters: the content gets its file before it shows the archive, the window is placed
// before it becomes visible, and loading begins only once it is on screen. The returned pointer is
// not the caller's to delete, and it dangles once the window has closed.
ArchivePreviewWindowController*
ArchivePreviewWindowController::show(const QNFile& file, std::shared_ptr<PreviewPrompts> prompts) {
    auto* window = new ArchivePreviewWindowController(std::move(prompts));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->m_content->setPreviewFile(file);
    window->m_content->showArchive();
    controls::placeNewWindow(window);
    // The qualified name is needed because the static show overloads hide QWidget::show.
    window->QWidget::show();
    window->m_content->loadPreview();
    return window;
}

// Wraps the URL in a row with only its file object set, then takes the same path as the other
// overload.
ArchivePreviewWindowController*
ArchivePreviewWindowController::show(const QUrl& archiveURL, std::shared_ptr<PreviewPrompts> prompts) {
    QNFile file;
    file.fileObject = platform::LocalFile::make(archiveURL);
    return show(file, std::move(prompts));
}

ExtractAllButton* ArchivePreviewWindowController::extractAllButton() const {
    return m_ui->extractAllButton;
}
ExtractSelectedButton* ArchivePreviewWindowController::extractSelectedButton() const {
    return m_ui->extractSelectedButton;
}
QToolButton* ArchivePreviewWindowController::filterToolbarItem() const {
    return m_ui->filterToolbarItem;
}
QToolButton* ArchivePreviewWindowController::searchToolbarItem() const {
    return m_ui->searchToolbarItem;
}

void ArchivePreviewWindowController::setUpToolbar() {
    const std::pair<MouseHoverSensitiveButton*, QString> buttons[] = {
        {extractAllButton(),
         localizedString(QStringLiteral("ArchivePreviewWindowController.toolbar.extractAll"))},
        {extractSelectedButton(),
         localizedString(QStringLiteral("ArchivePreviewWindowController.toolbar.extractSelected"))},
    };
    const QFontMetricsF metrics(controls::labelFont(controls::labelFontSize()));
    for (const auto& [button, title] : buttons) {
        button->setButtonTitle(title);
        button->update();
        const qreal width = metrics.horizontalAdvance(title);
        // The text gets 20 pixels of room, with 68 as the least width, and is rounded up so that a
        // fraction cannot clip it. A title 50.3 wide gives 71; one 40 wide would give 60 and is
        // raised to 68.
        button->setFixedSize(int(std::ceil(std::max(width + 20, 68.0))), 45);
    }
}

// Sets the state outright, so it can be called twice with the same value. Switching off empties
// the field and then ends the search explicitly, before the search box is hidden.
void ArchivePreviewWindowController::setSearchState(bool on) {
    m_content->setIsSearchSelected(on);
    if (!on) {
        m_content->searchField()->clear();
        m_content->searchFieldDidEndSearching();
    }
    searchToolbarItem()->setIcon(
        bundleIcon(on ? QStringLiteral("search_selected") : QStringLiteral("search_normal")));
    m_content->searchView()->setVisible(on);
    if (on)
        m_content->searchField()->setFocus();
}

// Whichever way the search goes, the filter switch falls back to off, flag and icon together. The
// filter choices themselves are not touched.
void ArchivePreviewWindowController::toggleSearch() {
    setSearchState(!m_content->isSearchSelected());
    m_content->setIsFilterSelected(false);
    filterToolbarItem()->setIcon(bundleIcon(QStringLiteral("filter_list_normal")));
}

// Switching on opens a new popover filled from the content's current choices, so earlier choices
// survive although each popover is thrown away. Switching off changes just the flag and the icon.
void ArchivePreviewWindowController::toggleFilter(QWidget* sender) {
    const bool on = !m_content->isFilterSelected();
    m_content->setIsFilterSelected(on);
    filterToolbarItem()->setIcon(
        bundleIcon(on ? QStringLiteral("filter_list_selected") : QStringLiteral("filter_list_normal")));
    if (!on)
        return;
    auto* filter = new FilterViewController(this);
    filter->setObjectName(QStringLiteral("filterViewController"));
    filter->setFilterOptionsStates(m_content->filterOptions());
    filter->setDelegate(this);
    // The popover deletes itself on closing; the QPointer then turns null instead of dangling.
    m_filter = filter;
    filter->show(sender);
}

// Brings flag and icon back to off, so that the next click on the filter button opens a popover
// again.
void ArchivePreviewWindowController::filterPopoverDidClose() {
    m_content->setIsFilterSelected(false);
    filterToolbarItem()->setIcon(bundleIcon(QStringLiteral("filter_list_normal")));
}

void ArchivePreviewWindowController::extractAll() {
    m_content->beginExtractAll();
}

void ArchivePreviewWindowController::extractSelected() {
    m_content->beginExtractSelected();
}

void ArchivePreviewWindowController::closeEvent(QCloseEvent* event) {
    if (m_content->isPreparingDrag()) {
        // The drag's wait runs below this call; the window goes once it has unwound.
        m_content->cancelDragPreparation();
        // Repeated close attempts during the wait share one timer. The flag is cleared before
        // close() runs again, so if the drag is still being prepared after 50 ms, that attempt can
        // start another round.
        if (!m_closeWhenDragEnds) {
            m_closeWhenDragEnds = true;
            QTimer::singleShot(50, this, [this] {
                m_closeWhenDragEnds = false;
                close();
            });
        }
        event->ignore();
        return;
    }
    // Jobs are told to stop before the temporary items are removed; the other order would clean up
    // under jobs still at work.
    m_content->stopJobs();
    m_content->cleanTemporaryItems();
    QWidget::closeEvent(event);
}

// Null before the first popover opens and after the latest one has been deleted.
FilterViewController* ArchivePreviewWindowController::filterPopover() const {
    return m_filter;
}
