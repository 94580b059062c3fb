#include "app/ViewControllers/MainPage/QNFooterViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/NotificationCenter.h"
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

    if (QNDefaults::boolean(QStringLiteral("alreadyInstalliPhone"), false)) {
        m_ui->referIOSButton->hide();
    } else {
        platform::NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("refreshiPhoneInstalledStatus"), nullptr, this,
            [this](const platform::Notification&) { refreshiPhoneInstalledStatus(); });
    }
}

QNFooterViewController::~QNFooterViewController() {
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
    // The popover's content belongs to the promotion pages; whoever owns it listens here.
    Q_EMIT referIOSRequested(m_ui->referIOSButton);
}

void QNFooterViewController::refreshiPhoneInstalledStatus() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (QNDefaults::boolean(QStringLiteral("alreadyInstalliPhone"), false))
                m_ui->referIOSButton->hide();
        },
        Qt::QueuedConnection);
}
