/*
 * Passes clicks on the compress and extract buttons to a delegate, and does nothing with them
 * while none is set. A third button opens a popover and is hidden for good once the setting
 * alreadyInstalliPhone is true. The setting is read at construction and again after each refresh
 * notification, which itself carries no answer.
 */
#include "app/ViewControllers/MainPage/QNFooterViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Promotion/ReferIOSViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UsageReports.h"
#include "platform/widgets/Popover.h"
#include "ui_QNFooterViewController.h"

#include <QPushButton>

QNFooterViewController::QNFooterViewController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::QNFooterViewController>()) {
    m_ui->setupUi(this);
    m_ui->compressButton->setText(
        localizedString(QStringLiteral("QNFooterViewController.footer.button.compress")));
    m_ui->extractButton->setText(
        localizedString(QStringLiteral("QNFooterViewController.footer.button.extract")));
    m_ui->referIOSButton->setText(localizedString(QStringLiteral("QNFooterViewController.footer.referIOS")));
    connect(m_ui->compressButton, &QAbstractButton::clicked, this, &QNFooterViewController::actionCompress);
    connect(m_ui->extractButton, &QAbstractButton::clicked, this, &QNFooterViewController::actionExtract);
    connect(m_ui->referIOSButton, &QAbstractButton::clicked, this,
            &QNFooterViewController::actionShowReferIOS);

    // A missing setting counts as false and leaves the button visible. The observer is needed only
    // in that case, because nothing here shows the button again once it is hidden.
    if (QNDefaults::boolean(QStringLiteral("alreadyInstalliPhone"), false)) {
        m_ui->referIOSButton->hide();
    } else {
        platform::NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("refreshiPhoneInstalledStatus"), nullptr, this,
            [this](const platform::Notification&) { refreshiPhoneInstalledStatus(); });
    }
}

QNFooterViewController::~QNFooterViewController() {
    // The observer's callback captures this object, so it must be gone before the object is.
    platform::NotificationCenter::defaultCenter().removeObservers(this);
}

QPushButton* QNFooterViewController::referIOSButton() const {
    return m_ui->referIOSButton;
}

CompressButton* QNFooterViewController::compressButton() const {
    return m_ui->compressButton;
}

ExtractButton* QNFooterViewController::extractButton() const {
    return m_ui->extractButton;
}

void QNFooterViewController::actionCompress() {
    if (m_delegate)
        m_delegate->footerDidRequestCompress();
}

void QNFooterViewController::actionExtract() {
    if (m_delegate)
        m_delegate->footerDidRequestExtract();
}

void QNFooterViewController::actionShowReferIOS() {
    platform::UsageReports::event(QStringLiteral("openreferiOSVC"));
    // The popover is built on the first click and kept. A dismiss request only hides it, so later
    // clicks reuse the same content.
    if (!m_referPopover) {
        m_referPopover = new platform::Popover(this);
        // Transient: a click anywhere else closes it.
        m_referPopover->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
        m_referPopover->setObjectName(QStringLiteral("referIOSPopover"));
        m_referiOSVC = new ReferIOSViewController;
        m_referPopover->setContent(m_referiOSVC);
        connect(m_referiOSVC, &ReferIOSViewController::dismissRequested, m_referPopover, &QWidget::hide);
    }
    QPushButton* button = m_ui->referIOSButton;
    // The popover is placed in screen coordinates, so the button's corner is mapped while its size
    // stays: a button 80 by 30 at screen position (500, 700) gives that rectangle.
    m_referPopover->showRelativeTo(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
}

void QNFooterViewController::refreshiPhoneInstalledStatus() {
    // Queued, so the button is touched on this widget's own thread whichever thread posted the
    // notification, and the call is dropped if the widget is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QNDefaults::boolean(QStringLiteral("alreadyInstalliPhone"), false)) {
                platform::UsageReports::event(QStringLiteral("alreadyInstalliPhone"));
                m_ui->referIOSButton->hide();
            }
        },
        Qt::QueuedConnection);
}
