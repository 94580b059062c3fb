/*
 * Offers one detected archive and passes the user's answer on. instantiate puts the path in
 * process-wide storage, and setTexts reads it from there at construction and again at each
 * showing. The buttons lead to extract and cancel, which reach the rest of the program through
 * signals and, for extract, a notification as well.
 */
#include "app/ViewControllers/StatusItem/QNAutoExtractViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Controls/BundleResources.h"
#include "platform/core/NotificationCenter.h"
#include "ui_QNAutoExtractViewController.h"

#include <QIcon>

namespace {

// Wide enough for a sentence per line, narrow enough to sit under a tray icon.
constexpr int popoverWidth = 382;

// Written and read on the main thread only: the monitor's finds reach the interface there.
QString& detectedFileStorage() {
    // One string serves every instance, so a controller constructed directly shows the latest
    // recorded path too. cancel leaves it in place.
    static QString path;
    return path;
}

} // namespace

QNAutoExtractViewController* QNAutoExtractViewController::instantiate(const QString& detectedFile,
                                                                      QWidget* parent) {
    // The path is stored first because the constructor's setTexts already reads it.
    detectedFileStorage() = detectedFile;
    return new QNAutoExtractViewController(parent);
}

QNAutoExtractViewController::QNAutoExtractViewController(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QNAutoExtractViewController>()) {
    controls::loadBundleResources();
    ui->setupUi(this);
    // sizeHint computes its height for this same width, so the wrapped texts fit the height it
    // reports.
    setFixedWidth(popoverWidth);
    ui->archiveIcon->setPixmap(
        QIcon(QStringLiteral(":/images/archive_icon.svg")).pixmap(QSize(36, 36), devicePixelRatio()));
    QFont heading = ui->detectedTitleLabel->font();
    heading.setBold(true);
    ui->detectedTitleLabel->setFont(heading);
    connect(ui->extractButton, &QPushButton::clicked, this, &QNAutoExtractViewController::extract);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QNAutoExtractViewController::cancel);
    // The texts are there before the first showing too, so that the popover is sized to them.
    setTexts();
}

QNAutoExtractViewController::~QNAutoExtractViewController() = default;

QString QNAutoExtractViewController::detectedFile() {
    return detectedFileStorage();
}

void QNAutoExtractViewController::setTexts() {
    ui->detectedTitleLabel->setText(
        localizedString(QStringLiteral("QNAutoExtractViewController.Popover.DetectedTitle")));
    ui->detectedFileNameLabel->setText(detectedFile());
    ui->cancelButton->setText(
        localizedString(QStringLiteral("QNAutoExtractViewController.Input.Pwd.Cancel")));
    ui->extractButton->setText(localizedString(QStringLiteral("QNAutoExtractViewController.Input.Extract")));
}

QSize QNAutoExtractViewController::sizeHint() const {
    // A longer path wraps onto more lines and needs more height. heightForWidth gives -1 when
    // nothing in the layout depends on the width, and the plain hint's height is used then.
    const int height = layout()->heightForWidth(popoverWidth);
    return QSize(popoverWidth, height > 0 ? height : QWidget::sizeHint().height());
}

void QNAutoExtractViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A newer archive may have been recorded since construction, so the texts are read again.
    setTexts();
    Q_EMIT usageEvent(QStringLiteral("QNAutoExtractViewController popup"));
    window()->raise();
    window()->activateWindow();
}

void QNAutoExtractViewController::extract() {
    // Read before closing: closing may replace this controller.
    const QString path = detectedFile();
    Q_EMIT closePopoverRequested();
    // The receiver gets a list under "files", here holding just the path copied above.
    platform::NotificationCenter::defaultCenter().post(kNotificationGlobalOpenAndExtract, nullptr,
                                                       {{QStringLiteral("files"), QStringList{path}}});
    Q_EMIT usageEvent(QStringLiteral("Auto Extract Monitorred Folder"));
    Q_EMIT openMainWindowRequested();
}

void QNAutoExtractViewController::cancel() {
    Q_EMIT closePopoverRequested();
}
