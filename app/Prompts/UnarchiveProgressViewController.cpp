/*
 * Turns a fraction into a whole percentage that drives both the text line and the bar, and brings
 * the ways of cancelling into one path. The button and reject() both reach clickCancelButton,
 * which calls the presenter's handler first and then, inside a window controller, tells its
 * delegate and closes that window.
 */
#include "app/Prompts/UnarchiveProgressViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/BundleResources.h"
#include "app/Prompts/UnarchiveProgressWindowController.h"
#include "ui_UnarchiveProgressViewController.h"

#include <algorithm>
#include <cmath>

UnarchiveProgressViewController::UnarchiveProgressViewController(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::UnarchiveProgressViewController>()) {
    controls::loadBundleResources();
    m_ui->setupUi(this);
    const QString inProcess =
        localizedString(QStringLiteral("UnarchiveProgressViewController.Unarchive.Progress.InProcess"));
    setWindowTitle(inProcess.trimmed());
    // The first line shows a whole zero; every update writes one decimal.
    m_ui->lblInfo->setText(inProcess + QStringLiteral("0 %"));
    m_ui->btnCancel->setText(
        localizedString(QStringLiteral("UnarchiveProgressViewController.Unarchive.Progress.Cancel")));
    m_ui->progressBar->setRange(0, 100);
    m_ui->progressBar->setValue(0);
    connect(m_ui->btnCancel, &QAbstractButton::clicked, this,
            &UnarchiveProgressViewController::clickCancelButton);
}

UnarchiveProgressViewController::~UnarchiveProgressViewController() = default;

int UnarchiveProgressViewController::percent(double progress) {
    // NaN compares false with both bounds, so std::clamp would pass it on and the cast to int
    // would be undefined.
    if (std::isnan(progress))
        return 0;
    // std::round takes halves away from zero: 0.125 is 13 %.
    return static_cast<int>(std::round(std::clamp(progress, 0.0, 1.0) * 100.0));
}

QString UnarchiveProgressViewController::progressText(int percent) {
    return localizedString(QStringLiteral("UnarchiveProgressViewController.Unarchive.Progress.InProcess")) +
           QString::number(static_cast<double>(percent), 'f', 1) + QStringLiteral(" %");
}

void UnarchiveProgressViewController::updateProgress(double progress) {
    // 0.426 gives 43: the line ends in "43.0 %" and the bar stands at 43.
    const int value = percent(progress);
    m_ui->lblInfo->setText(progressText(value));
    m_ui->progressBar->setValue(value);
}

void UnarchiveProgressViewController::clickCancelButton() {
    if (buttonActionHandler)
        buttonActionHandler();
    // Shown as a sheet, taking it down is the presenter's business.
    if (UnarchiveProgressWindowController* controller = UnarchiveProgressWindowController::of(this)) {
        // The locked pointer keeps the delegate alive through the call, even if its owner lets go
        // meanwhile.
        if (const auto delegate = controller->delegate.lock())
            delegate->unarchiveProgressDidCancel();
        controller->close();
    }
}

// Inside a window controller the base call is left out: it would hide just the embedded content,
// while the controller closes the whole window.
void UnarchiveProgressViewController::reject() {
    clickCancelButton();
    // A sheet must finish, or the sheets after it on the window would never open.
    if (!UnarchiveProgressWindowController::of(this))
        QDialog::reject();
}
