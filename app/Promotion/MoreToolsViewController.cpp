/*
 * Shows one web page from a list in a dialog, moving on to the next page each time a dialog is
 * made. The constructor wires the view and starts the indicator before it loads, so the finish
 * signal cannot be missed. loadWebPage picks the page from the remote list or the built-in address
 * and saves the next index; with no page, or when loading fails, the bundled page takes its place.
 */
#include "app/Promotion/MoreToolsViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/QNUtil.h"
#include "app/Promotion/BundledPage.h"
#include "app/Promotion/StartUpPromotion/BoundedDownload.h"
#include "platform/core/UserDefaults.h"
#include "platform/widgets/Sheet.h"
#include "ui_MoreToolsViewController.h"

MoreToolsViewController::MoreToolsViewController(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::MoreToolsViewController>()) {
    m_ui->setupUi(this);
    setUpUI();
    loadWebPage();
}

MoreToolsViewController::~MoreToolsViewController() = default;

MoreToolsViewController* MoreToolsViewController::present(QWidget* window,
                                                          std::function<void(MoreToolsAction)> onClose) {
    auto* page = new MoreToolsViewController(window ? window->window() : nullptr);
    page->onCloseAction = std::move(onClose);
    if (window)
        platform::Sheet::present(page, window->window(), [](int) {});
    else {
        page->setAttribute(Qt::WA_DeleteOnClose);
        page->show();
    }
    return page;
}

QStringList MoreToolsViewController::pageList() {
    // Only web pages: the list comes from the remote configuration.
    QStringList pages;
    const QVariant configured = QNDefaults::object(QStringLiteral("web_ad_list"));
    // A value of another type counts as no list, and entries that are not strings or not web
    // addresses are dropped one by one.
    if (configured.typeId() == QMetaType::QVariantList || configured.typeId() == QMetaType::QStringList) {
        for (const QVariant& entry : configured.toList())
            if (entry.typeId() == QMetaType::QString && platform::isWebAddress(QUrl(entry.toString())))
                pages.append(entry.toString());
    }
    // The built-in page is used only when not one configured entry passed.
    if (!pages.isEmpty())
        return pages;
    const QString builtIn = braxen::Addresses::value(braxen::Addresses::moreToolsPage);
    if (platform::isWebAddress(QUrl(builtIn)))
        return {builtIn};
    return {};
}

// Picks the page to show and the index to store for next time, wrapping at the end. With 3 pages,
// a stored 2 gives page 2 and then 0; a stored 5, perhaps left from a longer list, falls back to
// page 0 and then 1.
MoreToolsViewController::Choice MoreToolsViewController::choosePage(qint64 stored, int count) {
    // Guards the modulo below against a division by zero.
    if (count <= 0)
        return {0, 0};
    const int index = stored >= 0 && stored < count ? static_cast<int>(stored) : 0;
    return {index, (index + 1) % count};
}

QUrl MoreToolsViewController::pageAddress(const QString& page, bool dark) {
    // Appended as it stands: the maker's pages read the flag from the very end of the address.
    return QUrl(page + QStringLiteral("?isDark=") + (dark ? QLatin1Char('1') : QLatin1Char('0')));
}

void MoreToolsViewController::setUpUI() {
    setWindowTitle(localizedString(QStringLiteral("MoreToolsViewController.Title")));
    m_ui->btnClose->setText(localizedString(QStringLiteral("MoreToolsViewController.Cancel")));
    connect(m_ui->btnClose, &QPushButton::clicked, this, &MoreToolsViewController::closeAction);
    // The page shows over the window colour rather than a white field of its own.
    m_ui->webView->viewport()->setBackgroundRole(QPalette::Window);
    connect(m_ui->webView, &promotion::WebView::loadFinished, this, &MoreToolsViewController::loadFinished);
    m_ui->progressIndicator->startAnimation();
}

void MoreToolsViewController::loadWebPage() {
    const QStringList pages = pageList();
    if (pages.isEmpty()) {
        m_showingBundled = true;
        m_ui->webView->load(promotion::bundledPageUrl(promotion::BundledPage::moreTools));
        return;
    }
    const Choice choice =
        choosePage(QNDefaults::integer(kLastDisplayIndex, 0), static_cast<int>(pages.size()));
    // Saved before loading, so a page that fails is still passed over next time.
    QNDefaults::set(choice.nextStored, kLastDisplayIndex);
    platform::UserDefaults::standard().synchronize();
    m_ui->webView->load(pageAddress(pages.at(choice.index), QNUtil::isDarkMode()));
}

void MoreToolsViewController::loadFinished(bool ok) {
    m_ui->progressIndicator->stopAnimation();
    m_ui->progressIndicator->hide();
    // A page that cannot be reached leaves no blank sheet: the bundled page says what there is.
    if (!ok && !m_showingBundled) {
        // Set before the load, because that load ends in this slot too; a bundled page that failed
        // would otherwise be loaded again without end.
        m_showingBundled = true;
        m_ui->webView->load(promotion::bundledPageUrl(promotion::BundledPage::moreTools));
    }
}

void MoreToolsViewController::closeAction() {
    // Closes the dialog first, so the caller's action runs with it already hidden.
    done(QDialog::Rejected);
    if (onCloseAction)
        onCloseAction(MoreToolsAction::cancel);
}
