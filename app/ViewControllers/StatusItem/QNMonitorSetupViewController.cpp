/*
 * Lets the user choose the folder to monitor, starting from a popover with a single button. OK
 * closes the popover, checks that a folder dialog can be opened, prepares it and opens it without
 * waiting for the answer. The handler connected to the dialog later saves the chosen folder,
 * announces the change and starts the monitor. The dialog, the main window and the monitor's start
 * all come from the Delegate, and the handler works on copies, since this widget may be gone by
 * then.
 */
#include "app/ViewControllers/StatusItem/QNMonitorSetupViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/Common/Support/QNUtil.h"
#include "app/Controls/BundleResources.h"
#include "platform/core/NotificationCenter.h"
#include "platform/gui/FileIcons.h"
#include "ui_QNMonitorSetupViewController.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>

namespace {

// Wide enough for a sentence per line, narrow enough to sit under a tray icon.
constexpr int popoverWidth = 382;

// Read for the dialog's starting folder and written with the folder the user accepts, so the next
// dialog starts from the last choice.
const QString downloadFolderKey = QStringLiteral("DownloadFolder");

} // namespace

QNMonitorSetupViewController* QNMonitorSetupViewController::instantiate(Delegate delegate, QWidget* parent) {
    return new QNMonitorSetupViewController(std::move(delegate), parent);
}

QNMonitorSetupViewController::QNMonitorSetupViewController(Delegate delegate, QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QNMonitorSetupViewController>())
    , m_delegate(std::move(delegate)) {
    controls::loadBundleResources();
    ui->setupUi(this);
    setFixedWidth(popoverWidth);
    const QIcon folder = platform::FileIcons::themed(
        {QStringLiteral("folder-download"), QStringLiteral("folder")}, platform::FileKind::Folder);
    ui->folderIcon->setPixmap(folder.pixmap(QSize(40, 40), devicePixelRatio()));
    connect(ui->okButton, &QPushButton::clicked, this, &QNMonitorSetupViewController::OK);
    setTexts();
}

QNMonitorSetupViewController::~QNMonitorSetupViewController() = default;

void QNMonitorSetupViewController::setTexts() {
    ui->permissionTitle->setText(
        localizedString(QStringLiteral("QNMonitorSetupViewController.permissionTitle")));
    ui->okButton->setText(localizedString(QStringLiteral("QNMonitorSetupViewController.okButton")));
}

QSize QNMonitorSetupViewController::sizeHint() const {
    // heightForWidth gives -1 when the layout's height does not depend on its width; the plain
    // hint's height is used then.
    const int height = layout()->heightForWidth(popoverWidth);
    return QSize(popoverWidth, height > 0 ? height : QWidget::sizeHint().height());
}

void QNMonitorSetupViewController::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setTexts();
    window()->raise();
    window()->activateWindow();
}

void QNMonitorSetupViewController::OK() {
    // The controller may go with the popover's content once it is closed: copy what the rest needs.
    const Delegate delegate = m_delegate;
    if (delegate.closePopover)
        delegate.closePopover();

    QFileDialog* panel = delegate.openPanel;
    // The popover is already closed when this or a later check ends the call. A visible panel is
    // still waiting for its answer, so it is not prepared a second time.
    if (!panel || panel->isVisible())
        return;
    if (!QNDefaults::boolean(QStringLiteral("MonitorDownloadFolder"), false))
        return;
    QWidget* mainWindow = delegate.findMainWindow ? delegate.findMainWindow() : nullptr;
    if (!mainWindow)
        return;

    // The saved folder comes first, then the user's downloads folder; start stays empty if there
    // is neither.
    QString start = QNDefaults::object(downloadFolderKey).toString();
    if (start.isEmpty())
        start = QNUtil::userDownloadsPath().value_or(QString());

    const QString message = localizedString(QStringLiteral("QNMonitorSetupViewController.permissionTitle"));
    // The popover's button leads on to the panel, so it ends in an ellipsis; the panel's own
    // button ends the choice and takes the same words without it.
    QString prompt = localizedString(QStringLiteral("QNMonitorSetupViewController.okButton"));
    // The loop handles both spellings of an ellipsis: "Choose…" loses one character and
    // "Choose..." loses three.
    while (prompt.endsWith(QChar(0x2026)) || prompt.endsWith(QLatin1Char('.')))
        prompt.chop(1);
    // The flags are passed along because setParent without them would make the dialog an ordinary
    // child drawn inside the main window. The parent also decides which window the modality below
    // blocks.
    panel->setParent(mainWindow, panel->windowFlags());
    panel->setWindowModality(Qt::WindowModal);
    panel->setWindowTitle(message);
    panel->setLabelText(QFileDialog::Accept, prompt);
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly, true);
    // Only the Hidden bit is cleared; the rest of the panel's filter stays as it was.
    panel->setFilter(panel->filter() & ~QDir::Hidden);
    panel->setDirectory(start);

    const auto startMonitor = delegate.startDownloadMonitorIfNeeded;
    // The panel outlives this controller, so it is the answer's context.
    connect(
        panel, &QDialog::finished, panel,
        [panel, startMonitor](int result) {
            if (result != QDialog::Accepted)
                return;
            const QList<QUrl> urls = panel->selectedUrls();
            // Only the first selection counts, and one that is not a local folder leaves the saved
            // setting untouched.
            if (urls.isEmpty() || !urls.first().isLocalFile())
                return;
            const QUrl& url = urls.first();
            const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
            if (!QFileInfo(path).isDir())
                return;
            QNBookMarkCacher::shared().store({QUrl::fromLocalFile(path)});
            // The setting is saved before the notification is posted, so a listener that reads it
            // finds the new folder.
            QNDefaults::set(path, downloadFolderKey);
            platform::NotificationCenter::defaultCenter().post(kQNMonitorFolderChanged);
            if (startMonitor)
                startMonitor();
        },
        Qt::SingleShotConnection);
    // open() returns at once. Accepting and cancelling both use up the single-shot connection, so
    // a panel used again does not collect one more handler for each press of the button.
    panel->open();
}
