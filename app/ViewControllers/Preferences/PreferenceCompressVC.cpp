/*
 * Binds the controls of the compression defaults to the user defaults. The constructor makes the
 * connections, loadSettings fills the controls on the first showing, and from then on each user
 * action goes straight to a small handler that stores the new value. The volume size has two
 * controls, a text field and a stepper, and whichever one changes brings the other into line. The
 * folder choice is left to a FolderPopup, refreshed on every showing.
 */
#include "app/ViewControllers/Preferences/PreferenceCompressVC.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/ViewControllers/Preferences/FolderPopup.h"
#include "app/ViewControllers/Preferences/PreferenceRules.h"
#include "app/ViewControllers/Preferences/ui_PreferenceCompressVC.h"
#include "platform/widgets/Sheet.h"

#include <algorithm>

namespace {
// The names under which values are saved. After a rename, settings stored under the old name would
// no longer be read.
const QString kSplitToVolumes = QStringLiteral("SplitToVolumes");
const QString kEachVolumeSize = QStringLiteral("EachVolumeSize");
const QString kCompressionLevel = QStringLiteral("CompressionLevel");
const QString kOpenTargetCompressFolder = QStringLiteral("OpenTargetCompressFolder");
} // namespace

PreferenceCompressVC::PreferenceCompressVC(QWidget* parent)
    : PreferenceBaseVC(parent)
    , ui(std::make_unique<Ui::PreferenceCompressVC>()) {
    ui->setupUi(this);
    m_folderPopup = new FolderPopup(ui->compressFolderPopupBtn, ui->compressFolderRevealBtn,
                                    QStringLiteral("FilesCompressFolder"), this);
    ui->compressFolderRevealBtn->setIcon(image(QStringLiteral("pref_reveal")));
    ui->volumeSizeStepper->setRange(minimumVolumeSize, maximumVolumeSize);
    ui->volumeSizeInput->setFixedWidth(64);
    ui->compressionLvlSlider->setMinimumWidth(200);
    bindLabel(ui->compressionTypesSettingsSplitVolumeLabel, ui->splitVolumeCheckBtn);
    bindLabel(ui->onCompressionFinishedRevealInFinderLabel, ui->openFolderCheckBtn);

    connect(ui->compressFolderRevealBtn, &QToolButton::clicked, m_folderPopup, &FolderPopup::reveal);
    connect(ui->splitVolumeCheckBtn, &QCheckBox::clicked, this,
            &PreferenceCompressVC::splitVolumeCheckAction);
    // Both signals follow the user's typing and not setText, so loading the field or correcting it
    // in the handler does not call the handler again.
    connect(ui->volumeSizeInput, &QLineEdit::textEdited, this, &PreferenceCompressVC::volumeSizeInputAction);
    connect(ui->volumeSizeInput, &QLineEdit::editingFinished, this,
            &PreferenceCompressVC::volumeSizeInputAction);
    connect(ui->volumeSizeStepper, &Stepper::stepped, this, &PreferenceCompressVC::volumeSizeStepperAction);
    connect(ui->compressionLvlSlider, &QSlider::valueChanged, this,
            &PreferenceCompressVC::sliderValueChanged);
    connect(ui->openFolderCheckBtn, &QCheckBox::clicked, this, [this] {
        QNDefaults::set(ui->openFolderCheckBtn->checkState() == Qt::Checked, kOpenTargetCompressFolder);
    });
}

PreferenceCompressVC::~PreferenceCompressVC() = default;

void PreferenceCompressVC::viewDidLoad() {
    PreferenceBaseVC::viewDidLoad();
    loadSettings();
}

void PreferenceCompressVC::viewWillAppear() {
    // The folder may have been deleted or moved since the last showing. On the first showing
    // loadSettings has already run, so the popup has its texts by now.
    m_folderPopup->update();
}

void PreferenceCompressVC::loadSettings() {
    // setChecked does not emit clicked, so filling the boxes here stores nothing.
    ui->splitVolumeCheckBtn->setChecked(QNDefaults::boolean(kSplitToVolumes, false));
    // Values out of range are shown at the nearest bound and stored only when the user acts.
    const qint64 size =
        std::clamp(QNDefaults::integer(kEachVolumeSize, 512), minimumVolumeSize, maximumVolumeSize);
    // The clamped size goes to both controls: a stored 20000 shows as 10240 and a stored 0 as 1,
    // while the stored value stays as it is.
    ui->volumeSizeInput->setText(QString::number(size));
    ui->volumeSizeStepper->setValue(size);
    ui->openFolderCheckBtn->setChecked(QNDefaults::boolean(kOpenTargetCompressFolder, true));
    // A slider emits valueChanged for changes made by code too. Without the blocker, loading would
    // write the level back, and a clamped level would replace the stored one. It holds until the
    // end of this method.
    const QSignalBlocker quiet(ui->compressionLvlSlider);
    ui->compressionLvlSlider->setValue(
        int(std::clamp<qint64>(QNDefaults::integer(kCompressionLevel, 5), ui->compressionLvlSlider->minimum(),
                               ui->compressionLvlSlider->maximum())));

    setSectionTitle(
        ui->compressionTypesSettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceCompressVC.compressionTypesSettingsSectionLabel")));
    ui->compressionTypesSettingsSplitVolumeLabel->setText(
        localizedString(QStringLiteral("PreferenceCompressVC.compressionTypesSettingsSplitVolumeLabel")));
    ui->compressionTypesSettingsVolumeSizeLabel->setText(
        localizedString(QStringLiteral("PreferenceCompressVC.compressionTypesSettingsVolumeSizeLabel")));
    setSectionTitle(
        ui->compressionLocationSettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceCompressVC.compressionLocationSettingsSectionLabel")));
    setSectionTitle(
        ui->onCompressionFinishedSettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceCompressVC.onCompressionFinishedSettingsSectionLabel")));
    ui->onCompressionFinishedRevealInFinderLabel->setText(
        localizedString(QStringLiteral("PreferenceCompressVC.onCompressionFinishedRevealInFinderLabel")));
    setSectionTitle(
        ui->compressionStrategySettingsSectionLabel,
        localizedString(QStringLiteral("PreferenceCompressVC.compressionStrategySettingsSectionLabel")));
    ui->compressionStrategyBestSpeedLabel->setText(
        localizedString(QStringLiteral("PreferenceCompressVC.compressionStrategyBestSpeedLabel")));
    ui->compressionStrategyBestCompressionLabel->setText(
        localizedString(QStringLiteral("PreferenceCompressVC.compressionStrategyBestCompressionLabel")));
    // The texts fill FolderPopup::Texts by position: none, new folder, broken location, panel
    // title. All four are strings, so a swapped pair would still compile.
    m_folderPopup->setTexts(
        {localizedString(QStringLiteral("PreferenceCompressVC.NSPopUpButton.menu.compressInPlaceItem")),
         localizedString(QStringLiteral("PreferenceCompressVC.NSPopUpButton.menu.compressSelectNewItem")),
         localizedString(QStringLiteral("PreferenceCompressVC.NSPopUpButton.menu.BrokenLocation")),
         localizedString(QStringLiteral("PreferenceCompressVC.OpenPanel.Title"))});
    ui->compressFolderRevealBtn->setToolTip(localizedString(QStringLiteral("PreferenceBaseVC.Reveal")));
}

void PreferenceCompressVC::splitVolumeCheckAction() {
    const bool on = ui->splitVolumeCheckBtn->checkState() == Qt::Checked;
    // Stored before the warning, which only informs: its single button does not undo the choice.
    QNDefaults::set(on, kSplitToVolumes);
    // Turning the option off needs no warning, and a tab that is not on screen has no window to
    // hold the sheet.
    if (!on || !isInWindow())
        return;
    platform::Sheet::Alert alert;
    alert.style = platform::Sheet::Alert::Style::Warning;
    alert.message = localizedString(QStringLiteral("PreferenceCompressVC.ToggleOnSplitWarning"));
    alert.buttons = {localizedString(QStringLiteral("PreferenceCompressVC.ToggleOnSplitWarning.OK"))};
    alert.cancelButton = 0;
    platform::Sheet::alert(window(), alert, this, [](int) {});
}

// Runs on each keystroke as well as at the end of editing, so the setting follows the text while
// it is typed. When the text yields no number, the stepper's value stands in: with the stepper at
// 512, 512 is stored and put back into the field.
void PreferenceCompressVC::volumeSizeInputAction() {
    const qint64 fallback = std::clamp(ui->volumeSizeStepper->value(), minimumVolumeSize, maximumVolumeSize);
    const qint64 value =
        preferences::boundedInteger(ui->volumeSizeInput->text(), minimumVolumeSize, maximumVolumeSize)
            .value_or(fallback);
    QNDefaults::set(value, kEachVolumeSize);
    ui->volumeSizeStepper->setValue(value);
    // Rewritten only when it differs, because setText moves the cursor to the end and would
    // disturb typing in the middle of a number.
    if (ui->volumeSizeInput->text() != QString::number(value))
        ui->volumeSizeInput->setText(QString::number(value));
}

void PreferenceCompressVC::volumeSizeStepperAction() {
    // The clamped value is written back to the stepper first, so the stepper, the setting and the
    // field all end up with the same number.
    const qint64 value = std::clamp(ui->volumeSizeStepper->value(), minimumVolumeSize, maximumVolumeSize);
    ui->volumeSizeStepper->setValue(value);
    QNDefaults::set(value, kEachVolumeSize);
    ui->volumeSizeInput->setText(QString::number(value));
}

// Called for each new slider value, so the level is stored without a separate confirmation.
void PreferenceCompressVC::sliderValueChanged(int value) {
    QNDefaults::set(value, kCompressionLevel);
}
