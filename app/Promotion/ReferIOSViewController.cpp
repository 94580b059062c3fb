/*
 * Fills the panel that refers the user to the iOS application and records that it is already
 * installed. Ticking the box stores the setting, announces the change and then asks for the panel
 * to be dismissed.
 */
#include "app/Promotion/ReferIOSViewController.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/QNUtil.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "ui_ReferIOSViewController.h"

#include <QCoreApplication>

ReferIOSViewController::ReferIOSViewController(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::ReferIOSViewController>()) {
    braxen::Bundle::ensureLoaded();
    m_ui->setupUi(this);
    // A missing display name and an empty one both fall back to Qt's application name.
    QString name = QNUtil::appDisplayName().value_or(QString());
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    m_ui->iOSName->setText(name);
    m_ui->scanTips->setText(localizedString(QStringLiteral("ReferIOS.ScanQRCode")));
    m_ui->alreadyInstall->setChecked(false);
    m_ui->alreadyInstall->setText(localizedString(QStringLiteral("ReferIOS.AlreadyInstalled")));
    connect(m_ui->alreadyInstall, &QCheckBox::clicked, this, &ReferIOSViewController::alreadyInstalled);
    // The popover takes the content's size: the height that the wrapped texts need.
    adjustSize();
}

ReferIOSViewController::~ReferIOSViewController() = default;

void ReferIOSViewController::alreadyInstalled() {
    // Unticking does nothing: the stored setting stays as it is.
    if (!m_ui->alreadyInstall->isChecked())
        return;
    // Stored before the notification is posted, so that an observer reading the setting in
    // response finds the new value.
    QNDefaults::set(true, QStringLiteral("alreadyInstalliPhone"));
    platform::UserDefaults::standard().synchronize();
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("refreshiPhoneInstalledStatus"));
    Q_EMIT dismissRequested();
}
