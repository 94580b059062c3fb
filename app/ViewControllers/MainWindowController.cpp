/*
 * Routes the toolbar's clicks to the main page's file list, to the support page, or outward as
 * signals for windows shown elsewhere. The constructor builds the form, puts the main page into it
 * and wires both to the action methods. Adding files goes through the shared open panel and comes
 * back later through its finished signal, so nothing here waits for the user. Removing acts at
 * once on the rows selected in the list.
 */
#include "app/ViewControllers/MainWindowController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/Addresses.h"
#include "app/Controls/ControlFont.h"
#include "app/Controls/MouseHoverSensitiveButton.h"
#include "app/Promotion/BundledPage.h"
#include "app/ViewControllers/MainPage/FileListRules.h"
#include "app/ViewControllers/MainPage/FileTableView.h"
#include "app/ViewControllers/MainPage/QNFileListViewController.h"
#include "app/ViewControllers/MainPage/QNViewController.h"
#include "platform/core/Workspace.h"
#include "ui_MainWindowController.h"

#include <QFileDialog>
#include <QFontMetricsF>
#include <QLocale>
#include <QPointer>
#include <QTimer>

MainWindowController::MainWindowController(QFileDialog* openPanel, QWidget* parent)
    : QMainWindow(parent)
    , m_ui(std::make_unique<Ui::MainWindowController>())
    , m_openPanel(openPanel) {
    // The form has to exist first: the main page is built inside its central widget, and the
    // connections below take its buttons.
    m_ui->setupUi(this);
    setWindowTitle(localizedString(QStringLiteral("MainWindowController.Window.title")));
    setWindowIcon(QIcon(QStringLiteral(":/images/AppIcon.svg")));

    m_qnViewController = new QNViewController(openPanel, m_ui->centralWidget);
    m_ui->centralLayout->addWidget(m_qnViewController, 1);
    m_qnViewController->openSupportPage = [this] { openSupportPage(m_qnViewController); };

    connect(m_ui->addFileButton, &QAbstractButton::clicked, this, &MainWindowController::actionAdd);
    connect(m_ui->deleteFileButton, &QAbstractButton::clicked, this, &MainWindowController::deleteAction);
    connect(m_ui->tipsButton, &QAbstractButton::clicked, this, &MainWindowController::showTipsAction);
    connect(m_ui->moreToolsButton, &QAbstractButton::clicked, this,
            &MainWindowController::moreToolsRequested);
    connect(m_ui->feedbackButton, &QAbstractButton::clicked, this,
            [this] { feedbackAction(m_ui->feedbackButton); });
    connect(m_ui->passwordButton, &QAbstractButton::clicked, this, &MainWindowController::actionPassword);
    connect(m_ui->settingsButton, &QAbstractButton::clicked, this,
            &MainWindowController::actionOpenPreference);
    connect(m_qnViewController->fileListViewController(), &QNFileListViewController::addFilesRequested, this,
            &MainWindowController::actionAdd);
    layoutToolbar();
    // Keys go to the list first: space previews, delete removes.
    m_qnViewController->fileListViewController()->tableView()->setFocus();
}

// Defined here, where the form's class is complete: unique_ptr needs the full type to delete it,
// and the header only declares it.
MainWindowController::~MainWindowController() = default;

void MainWindowController::layoutToolbar() {
    const std::pair<MouseHoverSensitiveButton*, QString> buttons[] = {
        {m_ui->addFileButton, localizedString(QStringLiteral("MainWindowController.Toolbar.AddFile"))},
        {m_ui->deleteFileButton, localizedString(QStringLiteral("MainWindowController.Toolbar.RemoveFile"))},
        {m_ui->tipsButton, localizedString(QStringLiteral("MainWindowController.Toolbar.Tips"))},
        {m_ui->moreToolsButton, localizedString(QStringLiteral("MainWindowController.Toolbar.MoreTools"))},
        {m_ui->feedbackButton, localizedString(QStringLiteral("MainWindowController.Toolbar.Feedback"))},
        {m_ui->passwordButton, localizedString(QStringLiteral("MainWindowController.Toolbar.Passwords"))},
        {m_ui->settingsButton, localizedString(QStringLiteral("MainWindowController.Toolbar.Settings"))},
    };
    // Measured in the labels' typeface at the interface size, which is never smaller than the
    // size the drawings use.
    const QFontMetricsF metrics(controls::labelFont(controls::systemFontSize()));
    for (const auto& [button, title] : buttons) {
        button->setButtonTitle(title);
        button->update();
        // The fixed width follows the measured title, so titles changed later need another call of
        // this method.
        button->setFixedSize(mainpage::toolbarButtonWidth(metrics.horizontalAdvance(title)),
                             mainpage::toolbarButtonHeight);
    }
}

// Does nothing without a panel. The panel's settings are made again on each call, since the same
// dialog is also handed to the main page.
void MainWindowController::actionAdd() {
    if (!m_openPanel)
        return;
    QFileDialog* panel = m_openPanel;
    // Passing the flags along keeps the panel a window; setParent with the parent alone would
    // clear them and embed the panel in this window.
    panel->setParent(this, panel->windowFlags());
    panel->setWindowModality(Qt::WindowModal);
    panel->setWindowTitle(localizedString(QStringLiteral("MainWindowController.OpenPanel.Title")));
    panel->setLabelText(QFileDialog::Accept, QString());
    panel->setOption(QFileDialog::ShowDirsOnly, false);
    panel->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Several files and folders at once.
    panel->setFileMode(QFileDialog::ExistingFiles);
    // The handler has to disconnect itself, but its connection is known only once connect has
    // returned, so the two share it through this pointer.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(panel, &QDialog::finished, this, [this, panel, connection](int result) {
        // One handler serves one opening. Left connected, they would pile up on the shared panel,
        // and the third accepted opening would add its files three times.
        disconnect(*connection);
        if (result != QDialog::Accepted)
            return;
        const QList<QUrl> urls = panel->selectedUrls();
        QPointer<MainWindowController> self(this);
        // The URLs are copied out now and added from the event loop, after the finished signal has
        // returned. If the window has gone by then, nothing is added.
        QTimer::singleShot(0, this, [self, urls] {
            if (self)
                self->m_qnViewController->addFiles(urls);
        });
    });
    panel->open();
}

void MainWindowController::deleteAction() {
    QNFileListViewController* list = m_qnViewController->fileListViewController();
    // Rows become records before anything is removed, so the removal does not work from row
    // numbers that shift as entries go.
    list->removeFiles(m_qnViewController->records(list->selectedRows()));
}

void MainWindowController::showTipsAction() {
    Q_EMIT tutorialRequested();
}

void MainWindowController::feedbackAction(QObject* sender) {
    openSupportPage(sender);
}

void MainWindowController::actionPassword() {
    Q_EMIT preferencesRequested(3);
}

void MainWindowController::actionOpenPreference() {
    Q_EMIT preferencesRequested(-1);
}

void MainWindowController::openSupportPage(QObject* sender) {
    const QString region = QLocale::territoryToCode(QLocale().territory());
    // An entry such as "support/page" parses as a valid but relative URL, and an empty one as
    // invalid; both lead to the bundled page.
    const QUrl url(braxen::Addresses::value(
        mainpage::supportPageEntry(region.isEmpty() ? QStringLiteral("unknown") : region)));
    // A build that names no support page still lets people write to us.
    if (url.isValid() && !url.isRelative())
        platform::Workspace::open(url);
    else
        promotion::showBundledPage(promotion::BundledPage::feedback, this);
    // Any other kind of sender gives null here and is left alone. For a button, the hover state is
    // cleared by hand because the pointer may still be over it when the page opens.
    if (auto* button = qobject_cast<MouseHoverSensitiveButton*>(sender)) {
        button->setIsMoseHovering(false);
        button->update();
    }
}
