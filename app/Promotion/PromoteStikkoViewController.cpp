/*
 * Shows the clipboard promotion and turns its buttons into signals for whoever holds the popover.
 * The widget never closes itself: each way out ends in closeRequested. Stopping the clipboard
 * monitor also goes through a signal, which the constructor connects to the monitor, so other
 * listeners can follow the same request.
 */
#include "app/Promotion/PromoteStikkoViewController.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/QNPasteboardMonitor.h"
#include "app/Promotion/BundledPage.h"
#include "platform/core/UserDefaults.h"
#include "ui_PromoteStikkoViewController.h"

PromoteStikkoViewController::PromoteStikkoViewController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::PromoteStikkoViewController>()) {
    // The texts below are looked up right away, so the bundle is loaded first.
    braxen::Bundle::ensureLoaded();
    m_ui->setupUi(this);
    m_ui->lblTitle1->setText(localizedString(QStringLiteral("PromoteStikko.Title1")));
    m_ui->lblTitle2->setText(localizedString(QStringLiteral("PromoteStikko.Title2")));
    m_ui->lblDesc->setText(localizedString(QStringLiteral("PromoteStikko.Desc")));
    m_ui->btnNotRemind->setText(localizedString(QStringLiteral("PromoteStikko.NotRemind")));
    m_ui->btnDowload->setText(localizedString(QStringLiteral("PromoteStikko.Download")));
    m_ui->btnClose->setToolTip(localizedString(QStringLiteral("Promote.Button.Close")));
    connect(m_ui->btnClose, &QToolButton::clicked, this, &PromoteStikkoViewController::clickClose);
    // clicked comes from the user's action only, whereas toggled would also follow a setChecked()
    // in code.
    connect(m_ui->btnNotRemind, &QCheckBox::clicked, this, &PromoteStikkoViewController::clickNotRemind);
    connect(m_ui->btnDowload, &QPushButton::clicked, this, &PromoteStikkoViewController::clickDownload);
    connect(this, &PromoteStikkoViewController::stopPasteboardMonitorRequested, this,
            [] { QNPasteboardMonitor::shared().invalidateTimer(); });
    adjustSize();
}

PromoteStikkoViewController::~PromoteStikkoViewController() = default;

void PromoteStikkoViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Keyboard focus follows the promotion into its popover.
    window()->raise();
    window()->activateWindow();
}

void PromoteStikkoViewController::clickClose() {
    Q_EMIT closeRequested();
}

// Runs for ticking and unticking alike, so the usage event is sent and the popover is asked to
// close in both cases.
void PromoteStikkoViewController::clickNotRemind() {
    Q_EMIT usageEvent(QStringLiteral("PastePromote_NotRemind"));
    const bool ticked = m_ui->btnNotRemind->isChecked();
    // Stored the other way round from the tick: a ticked box turns the setting off.
    QNDefaults::set(!ticked, QStringLiteral("enablePasteMonitor"));
    platform::UserDefaults::standard().synchronize();
    if (ticked)
        Q_EMIT stopPasteboardMonitorRequested();
    Q_EMIT closeRequested();
}

void PromoteStikkoViewController::clickDownload() {
    Q_EMIT usageEvent(QStringLiteral("PastePromote_OpenStore"));
    // The page gets a window of its own: the popover closes right after, and its sheets with it.
    promotion::openConfiguredPage(braxen::Addresses::clipboardStorePage, promotion::BundledPage::store,
                                  nullptr);
    // Stops the monitor's timer but leaves "enablePasteMonitor" as it was, unlike the check box.
    // The close request comes last, after the page is open.
    Q_EMIT stopPasteboardMonitorRequested();
    Q_EMIT closeRequested();
}
