/*
 * Progress of an extraction is shown as a percentage, and the Cancel click is forwarded to a
 * handler. The sheet is presented at most once, and `m_presented` also tells `dismiss` how to end
 * it.
 */
#include "app/Preview/PreviewProgressSheet.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Preview/ui_PreviewProgressSheet.h"
#include "platform/widgets/Sheet.h"

#include <cmath>

PreviewProgressSheet::PreviewProgressSheet(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PreviewProgressSheet>()) {
    m_ui->setupUi(this);
    m_ui->btnCancel->setText(localizedString(QStringLiteral("Error.Cancel")));
    // The handler is looked up at the click, so it may be set after construction.
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] {
        if (m_handler)
            m_handler();
    });
    updateProgress(0);
}

PreviewProgressSheet::~PreviewProgressSheet() = default;

void PreviewProgressSheet::updateProgress(double fraction) {
    // Clamped before rounding: 0.426 shows 43, and 1.2 shows 100.
    const int percent = int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100));
    m_ui->lblInfo->setText(
        localizedString(QStringLiteral("UnarchiveProgressViewController.Unarchive.Progress.InProcess")) +
        QString::number(percent) + QLatin1Char('%'));
    m_ui->progressBar->setValue(percent);
}

void PreviewProgressSheet::presentOnce() {
    if (m_presented)
        return;
    m_presented = true;
    platform::Sheet::present(this, this, [](int) {});
}

void PreviewProgressSheet::dismiss() {
    // `done` is called directly because `reject` is overridden to do nothing.
    if (m_presented)
        QDialog::done(QDialog::Rejected); // the sheet deletes itself once finished
    else
        deleteLater();
}
