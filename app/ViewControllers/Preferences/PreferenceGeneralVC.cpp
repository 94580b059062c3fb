/*
 * Fills the General tab from the stored settings and writes each change back. The constructor
 * wires the controls, then viewDidLoad puts values and texts in through loadSettings and starts
 * listening for two monitor notifications. From there a user action runs its slot, which stores
 * the value in QNDefaults and, for login start, the task-bar entry and a newly chosen folder, also
 * applies it at once. The task count has two editors, a stepper and a text field, and the slot of
 * either one brings the other into line. A language change is the exception: it is stored after
 * the user confirms an alert, and the application then quits.
 */
#include "app/ViewControllers/Preferences/PreferenceGeneralVC.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/ViewControllers/Preferences/FolderPopup.h"
#include "app/ViewControllers/Preferences/PreferenceRules.h"
#include "app/ViewControllers/Preferences/ui_PreferenceGeneralVC.h"
#include "platform/core/LoginItem.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/DockIcon.h"
#include "platform/widgets/Sheet.h"
#include "platform/widgets/StatusItem.h"

#include <QCoreApplication>
#include <algorithm>

namespace {

// These texts are the keys the settings are stored under. Changing one leaves the value a user has
// already saved unread, and the control falls back to its default.
const QString kEnableAutoLaunch = QStringLiteral("EnableAutoLaunch");
const QString kHideDockIcon = QStringLiteral("enableHideDockerIcon");
const QString kSendNotification = QStringLiteral("SendNotification");
const QString kMonitorDownloadFolder = QStringLiteral("MonitorDownloadFolder");
const QString kDownloadFolder = QStringLiteral("DownloadFolder");
const QString kAddFileBehavior = QStringLiteral("AddFileBehavior");
const QString kMaximumTasks = QStringLiteral("MaximumTasks");

} // namespace

// Needs no stored values: it builds and connects the widgets, while loadSettings supplies states
// and texts later. The members filled in the body depend on setupUi having run first, because the
// widgets do not exist before it.
PreferenceGeneralVC::PreferenceGeneralVC(QWidget* parent)
    : PreferenceBaseVC(parent)
    , ui(std::make_unique<Ui::PreferenceGeneralVC>())
    , m_availableLanguages(QNDefaults::interfaceLanguages()) {
    ui->setupUi(this);
    m_folderPopup =
        new FolderPopup(ui->downloadMonitorPopupBtn, ui->downloadFolderRevealBtn, kDownloadFolder, this);
    ui->downloadFolderRevealBtn->setIcon(image(QStringLiteral("pref_reveal")));
    // Two empty entries reserve indexes 0 and 1. loadSettings names them with setItemText, which
    // does nothing for an index that does not exist, so they have to be added here.
    ui->addFileBehaviorPopupBtn->addItem(QString());
    ui->addFileBehaviorPopupBtn->addItem(QString());
    ui->maximumTaskStepper->setRange(minimumTasks, maximumTasks);
    ui->maximumTaskInput->setFixedWidth(44);
    for (auto [label, box] :
         {std::pair{ui->generalSystemsSettingsSectionLaunchAtLoginLabel, ui->launchAppCheckBtn},
          {ui->generalSystemsSectionSettingsHideOnDockLabel, ui->hideAppIconCheckBtn},
          {ui->generalSystemsSettingsSectionEnableNotif, ui->notificationCheckBtn},
          {ui->generalMonitorArchivesLabel, ui->monitorDownloadBtn}})
        bindLabel(label, box);

    // The check boxes use clicked and the popups use activated, which Qt emits for user actions
    // but not for setChecked or setCurrentIndex. That lets loadSettings and the notification
    // handlers set controls without writing the settings again or raising the language alert.
    connect(ui->launchAppCheckBtn, &QCheckBox::clicked, this, &PreferenceGeneralVC::launchAppAction);
    connect(ui->hideAppIconCheckBtn, &QCheckBox::clicked, this, &PreferenceGeneralVC::hideAppAction);
    connect(ui->notificationCheckBtn, &QCheckBox::clicked, this,
            &PreferenceGeneralVC::sendNotificationAction);
    connect(ui->monitorDownloadBtn, &QCheckBox::clicked, this, &PreferenceGeneralVC::monitorDownloadAction);
    connect(ui->addFileBehaviorPopupBtn, &QComboBox::activated, this,
            &PreferenceGeneralVC::changeAddFileBehaviorAction);
    connect(ui->maximumTaskStepper, &Stepper::stepped, this, &PreferenceGeneralVC::changeRunningTasksAction);
    // The text field reports twice: textEdited stores the count while the user types, and
    // editingFinished runs the same slot when Return is pressed or the focus leaves.
    connect(ui->maximumTaskInput, &QLineEdit::textEdited, this,
            &PreferenceGeneralVC::changeRunningTasksInputAction);
    connect(ui->maximumTaskInput, &QLineEdit::editingFinished, this,
            &PreferenceGeneralVC::changeRunningTasksInputAction);
    connect(ui->languagePopupBtn, &QComboBox::activated, this, &PreferenceGeneralVC::changeLanguage);
    connect(ui->downloadFolderRevealBtn, &QToolButton::clicked, m_folderPopup, &FolderPopup::reveal);
    // A restored folder is treated just like a newly chosen one: both signals switch monitoring
    // on.
    connect(m_folderPopup, &FolderPopup::folderChosen, this, &PreferenceGeneralVC::folderChosen);
    connect(m_folderPopup, &FolderPopup::folderRestored, this, &PreferenceGeneralVC::folderChosen);
}

// The handlers registered in viewDidLoad capture this, so they have to be removed before the
// object goes away. The destructor also has to live in this file, where Ui::PreferenceGeneralVC is
// a complete type that the unique_ptr can delete.
PreferenceGeneralVC::~PreferenceGeneralVC() {
    platform::NotificationCenter::defaultCenter().removeObservers(this);
}

void PreferenceGeneralVC::viewDidLoad() {
    PreferenceBaseVC::viewDidLoad();
    loadSettings();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Both may be posted on any thread; the view is touched on the main thread only.
    center.addObserver(kQNMonitorFolderChanged, nullptr, this, [this](const platform::Notification&) {
        // With this as the receiver, Qt drops a queued call whose tab has been destroyed in the
        // meantime, so the inner lambda never runs on a dead object.
        QMetaObject::invokeMethod(
            this, [this] { updateDownloadFolderPopup(); }, Qt::QueuedConnection);
    });
    center.addObserver(kQNMonitorStatusChanged, nullptr, this, [this](const platform::Notification&) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Reads the setting again when the call is delivered, so after several quick
                // changes the box ends at the latest stored value.
                ui->monitorDownloadBtn->setChecked(QNDefaults::boolean(kMonitorDownloadFolder, false));
            },
            Qt::QueuedConnection);
    });
}

// Refreshes the folder popup every time the tab is shown, since the folder may have changed on
// disk without a notification.
void PreferenceGeneralVC::viewWillAppear() {
    updateDownloadFolderPopup();
}

// Runs once from viewDidLoad. The constructor has to have added the two behavior entries by then,
// and fillLanguagePopup appends to the language list without emptying it, so a second run would
// list every language twice.
void PreferenceGeneralVC::loadSettings() {
    ui->launchAppCheckBtn->setChecked(QNDefaults::boolean(kEnableAutoLaunch, false));
    ui->hideAppIconCheckBtn->setChecked(QNDefaults::boolean(kHideDockIcon, false));
    ui->notificationCheckBtn->setChecked(QNDefaults::boolean(kSendNotification, false));
    ui->monitorDownloadBtn->setChecked(QNDefaults::boolean(kMonitorDownloadFolder, false));
    // Without a tray the task-bar entry is the only way back to the windows.
    const bool tray = platform::StatusItem::trayAvailable();
    ui->hideAppIconCheckBtn->setEnabled(tray);
    ui->generalSystemsSectionSettingsHideOnDockLabel->setEnabled(tray);
    const QString noTray =
        tray ? QString() : localizedString(QStringLiteral("PreferenceGeneralVC.HideDockIcon.NoTray"));
    ui->hideAppIconCheckBtn->setToolTip(noTray);
    ui->generalSystemsSectionSettingsHideOnDockLabel->setToolTip(noTray);

    // A stored count outside the range is shown at its nearest bound; the queue clamps it too.
    const qint64 tasks = std::clamp(QNDefaults::integer(kMaximumTasks, 3), minimumTasks, maximumTasks);
    ui->maximumTaskInput->setText(QString::number(tasks));
    ui->maximumTaskStepper->setValue(tasks);

    setSectionTitle(ui->generalSystemSettingsSectionLabel,
                    localizedString(QStringLiteral("PreferenceGeneralVC.generalSystemSettingsSectionLabel")));
    ui->generalSystemsSettingsSectionLaunchAtLoginLabel->setText(localizedString(
        QStringLiteral("PreferenceGeneralVC.generalSystemsSettingsSectionLaunchAtLoginLabel")));
    ui->generalSystemsSectionSettingsHideOnDockLabel->setText(
        localizedString(QStringLiteral("PreferenceGeneralVC.generalSystemsSectionSettingsHideOnDockLabel")));
    ui->generalSystemsSettingsSectionEnableNotif->setText(
        localizedString(QStringLiteral("PreferenceGeneralVC.generalSystemsSettingsSectionEnableNotif")));
    ui->generalAddOpenBeaviorLabel->setText(
        localizedString(QStringLiteral("PreferenceGeneralVC.generalAddFilesBeavior")));
    ui->addFileBehaviorPopupBtn->setItemText(
        0, localizedString(QStringLiteral("PreferenceGeneralVC.generalAddFilesBeaviorAdd")));
    ui->addFileBehaviorPopupBtn->setItemText(
        1, localizedString(QStringLiteral("PreferenceGeneralVC.generalAddFilesBeaviorPreview")));
    setSectionTitle(
        ui->generalDownloadSettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceGeneralVC.generalDownloadSettingsSectionLabel")));
    ui->generalMonitorArchivesLabel->setText(
        localizedString(QStringLiteral("PreferenceGeneralVC.generalEnableMonitorSettingsLabel")));
    setSectionTitle(
        ui->generalConcurentSettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceGeneralVC.generalConcurentSettingsSectionLabel")));
    ui->generalConcurentSettingsMaxTasksDesc->setText(
        localizedString(QStringLiteral("PreferenceGeneralVC.generalConcurentSettingsMaxTasksDesc")));
    m_folderPopup->setTexts(
        {localizedString(QStringLiteral("PreferenceGeneralVC.NSPopUpButton.menu.None")),
         localizedString(QStringLiteral("PreferenceGeneralVC.NSPopUpButton.menu.SelectNewLocaltion")),
         localizedString(QStringLiteral("PreferenceGeneralVC.NSPopUpButton.menu.BrokenLocation")),
         localizedString(QStringLiteral("PreferenceGeneralVC.OpenPanel.Title"))});
    ui->downloadFolderRevealBtn->setToolTip(localizedString(QStringLiteral("PreferenceBaseVC.Reveal")));
    setSectionTitle(ui->languageLabel, localizedString(QStringLiteral("PreferenceGeneralVC.Language")));

    // Any stored value other than 1 selects the first entry, so an unexpected 7 shows as index 0
    // and the popup is never left blank.
    ui->addFileBehaviorPopupBtn->setCurrentIndex(QNDefaults::integer(kAddFileBehavior, 0) == 1 ? 1 : 0);
    fillLanguagePopup();
}

// Entries go in the order of m_availableLanguages, and changeLanguage relies on that: the popup
// index is also the index into the list.
void PreferenceGeneralVC::fillLanguagePopup() {
    const QString current = QNDefaults::language();
    ui->languagePopupBtn->setCurrentIndex(-1);
    for (int i = 0; i < m_availableLanguages.size(); ++i) {
        ui->languagePopupBtn->addItem(preferences::languageDisplayName(m_availableLanguages[i]));
        if (m_availableLanguages[i] == current)
            ui->languagePopupBtn->setCurrentIndex(i);
    }
    // QComboBox selects the first item by itself when it is added to an empty box. If the current
    // language is not in the list, that would show a language that is not in use, so the selection
    // is cleared again.
    if (!m_availableLanguages.contains(current))
        ui->languagePopupBtn->setCurrentIndex(-1);
}

void PreferenceGeneralVC::updateDownloadFolderPopup() {
    m_folderPopup->update();
}

void PreferenceGeneralVC::launchAppAction() {
    QNDefaults::set(ui->launchAppCheckBtn->checkState() == Qt::Checked, kEnableAutoLaunch);
    // A failure leaves the setting as the user chose it; the next launch tries again.
    platform::LoginItem::setEnabled(QNDefaults::boolean(kEnableAutoLaunch, false));
}

void PreferenceGeneralVC::hideAppAction() {
    const bool hide = ui->hideAppIconCheckBtn->checkState() == Qt::Checked;
    // loadSettings disables the box when there is no tray, but the tray can vanish after that.
    // Checking again here keeps the setting untouched and clears the box, so the windows stay
    // reachable.
    if (hide && !platform::StatusItem::trayAvailable()) {
        ui->hideAppIconCheckBtn->setChecked(false);
        return;
    }
    QNDefaults::set(hide, kHideDockIcon);
    platform::DockIcon::setHidden(QNDefaults::boolean(kHideDockIcon, false));
    // Brings the preferences window back to the front and gives it the focus once the entry has
    // been hidden.
    if (hide) {
        window()->raise();
        window()->activateWindow();
    }
}

void PreferenceGeneralVC::sendNotificationAction() {
    QNDefaults::set(ui->notificationCheckBtn->checkState() == Qt::Checked, kSendNotification);
}

void PreferenceGeneralVC::changeAddFileBehaviorAction() {
    QNDefaults::set(ui->addFileBehaviorPopupBtn->currentIndex() == 1 ? 1 : 0, kAddFileBehavior);
}

void PreferenceGeneralVC::monitorDownloadAction() {
    QNDefaults::set(ui->monitorDownloadBtn->checkState() == Qt::Checked, kMonitorDownloadFolder);
}

// The setting is written before the callback, because the callback starts the monitor only when it
// finds it switched on. setChecked does not emit clicked, so monitorDownloadAction does not run as
// well.
void PreferenceGeneralVC::folderChosen() {
    // Choosing a folder to watch means watching it.
    QNDefaults::set(true, kMonitorDownloadFolder);
    ui->monitorDownloadBtn->setChecked(true);
    // The owner of the tab supplies this callback, and it may be empty. Calling an empty
    // std::function would throw.
    if (startDownloadMonitorIfNeeded)
        startDownloadMonitorIfNeeded();
}

void PreferenceGeneralVC::changeRunningTasksAction() {
    const qint64 value = std::clamp(ui->maximumTaskStepper->value(), minimumTasks, maximumTasks);
    ui->maximumTaskStepper->setValue(value);
    QNDefaults::set(value, kMaximumTasks);
    ui->maximumTaskInput->setText(QString::number(value));
}

// Text that yields no number falls back to the stepper's value, which still holds the last
// accepted count. With the stepper at 4, such text stores 4 again and the field goes back to 4.
void PreferenceGeneralVC::changeRunningTasksInputAction() {
    const qint64 value =
        preferences::boundedInteger(ui->maximumTaskInput->text(), minimumTasks, maximumTasks)
            .value_or(std::clamp(ui->maximumTaskStepper->value(), minimumTasks, maximumTasks));
    QNDefaults::set(value, kMaximumTasks);
    ui->maximumTaskStepper->setValue(value);
    // Rewrites the text only when it differs, because setText moves the cursor to the end and
    // would disturb someone editing in the middle of the number.
    if (ui->maximumTaskInput->text() != QString::number(value))
        ui->maximumTaskInput->setText(QString::number(value));
}

void PreferenceGeneralVC::changeLanguage() {
    const int index = ui->languagePopupBtn->currentIndex();
    if (index < 0 || index >= m_availableLanguages.size())
        return;
    const QString language = m_availableLanguages[index];
    // activated is also emitted when the entry already selected is picked again, so an unchanged
    // language ends here without an alert. The alert is attached to a window, hence the second
    // test.
    if (language == QNDefaults::language() || !isInWindow())
        return;
    platform::Sheet::Alert alert;
    alert.style = platform::Sheet::Alert::Style::Information;
    alert.message = localizedString(QStringLiteral("PreferenceGeneralVC.Language.Restart"));
    alert.buttons = {localizedString(QStringLiteral("Error.OK")),
                     localizedString(QStringLiteral("Error.Cancel"))};
    alert.cancelButton = 1;
    platform::Sheet::alert(window(), alert, this, [this, language](int button) {
        // The number is the index into alert.buttons: 0 is OK. The language is stored before quit
        // so that the next start finds it. Any other answer stores nothing and puts the popup back
        // on the language in use.
        if (button == 0) {
            QNDefaults::setLanguage(language);
            // The new texts apply from the next start; nothing starts the application again.
            QCoreApplication::quit();
            return;
        }
        const int current = m_availableLanguages.indexOf(QNDefaults::language());
        if (current >= 0)
            ui->languagePopupBtn->setCurrentIndex(current);
    });
}
