/*
 * Finds a bundled HTML page in the interface language and shows it in a small dialog, or opens a
 * configured web address in its place. openConfiguredPage makes that choice and falls back to
 * showBundledPage, which gets its address from bundledPageUrl.
 */
#include "app/Promotion/BundledPage.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Promotion/StartUpPromotion/BoundedDownload.h"
#include "app/Promotion/WebView.h"
#include "platform/core/Workspace.h"
#include "platform/widgets/Sheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QVBoxLayout>

namespace promotion {

namespace {

QString pageName(BundledPage page) {
    switch (page) {
    case BundledPage::moreTools:
        return QStringLiteral("more-tools");
    case BundledPage::feedback:
        return QStringLiteral("feedback");
    case BundledPage::review:
        return QStringLiteral("review");
    // Leaves the switch for the return below, so a value outside the enum also gives the store
    // page.
    case BundledPage::store:
        break;
    }
    return QStringLiteral("store");
}

} // namespace

QUrl bundledPageUrl(BundledPage page) {
    // The page in the interface language ("more-tools.zh-Hans.html"), else the English one.
    braxen::Bundle::ensureLoaded();
    const QString name = pageName(page);
    const QString localized = QStringLiteral(":/pages/%1.%2.html").arg(name, QNDefaults::language());
    // QFile takes the ":/" form of a resource path and QUrl the "qrc:/" form, so putting "qrc" in
    // front turns the one into the other: ":/pages/feedback.zh-Hans.html" becomes
    // "qrc:/pages/feedback.zh-Hans.html".
    if (QFile::exists(localized))
        return QUrl(QStringLiteral("qrc") + localized);
    return QUrl(QStringLiteral("qrc:/pages/%1.html").arg(name));
}

void showBundledPage(BundledPage page, QWidget* parent) {
    braxen::Bundle::ensureLoaded();
    QWidget* window = parent ? parent->window() : nullptr;
    auto* dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("BundledPageDialog"));
    dialog->resize(560, 440);
    auto* layout = new QVBoxLayout(dialog);
    auto* view = new WebView(dialog);
    view->setObjectName(QStringLiteral("pageView"));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* close = buttons->addButton(localizedString(QStringLiteral("Promotion.Page.Close")),
                                            QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("btnClose"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    view->load(bundledPageUrl(page));
    // Read straight after load, so it counts on the page being parsed by the time load returns.
    dialog->setWindowTitle(view->documentTitle());
    if (window) {
        platform::Sheet::present(dialog, window, [](int) {});
    } else {
        // With no sheet and no parent to delete it, the dialog must delete itself on close.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    }
}

void openConfiguredPage(const QString& addressEntry, BundledPage fallback, QWidget* parent) {
    const QUrl address(braxen::Addresses::value(addressEntry));
    if (platform::isWebAddress(address))
        platform::Workspace::open(address);
    else
        showBundledPage(fallback, parent);
}

} // namespace promotion
