#include "app/Promotion/BundledPage.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/Addresses.h"
#include "app/Promotion/StartUpPromotion/BoundedDownload.h"
#include "app/Promotion/WebView.h"
#include "platform/core/Workspace.h"
#include "platform/widgets/Sheet.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace promotion {

QUrl bundledPageUrl(BundledPage page) {
    switch (page) {
    case BundledPage::moreTools:
        return QUrl(QStringLiteral("qrc:/pages/more-tools.html"));
    case BundledPage::feedback:
        return QUrl(QStringLiteral("qrc:/pages/feedback.html"));
    case BundledPage::review:
        return QUrl(QStringLiteral("qrc:/pages/review.html"));
    case BundledPage::store:
        break;
    }
    return QUrl(QStringLiteral("qrc:/pages/store.html"));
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
    dialog->setWindowTitle(view->documentTitle());
    if (window) {
        platform::Sheet::present(dialog, window, [](int) {});
    } else {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
    }
}

void openConfiguredPage(const QString& addressEntry, BundledPage fallback, QWidget* parent) {
    const QUrl address(braxen::Addresses::value(addressEntry));
    if (isWebAddress(address))
        platform::Workspace::open(address);
    else
        showBundledPage(fallback, parent);
}

} // namespace promotion
