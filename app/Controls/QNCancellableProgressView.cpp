/*
 * Wraps the form of a progress row: it hands out the form's widgets for others to fill and maps a
 * fraction onto the bar's thousandths.
 */
#include "app/Controls/QNCancellableProgressView.h"

#include "app/Controls/BundleResources.h"
#include "ui_QNCancellableProgressView.h"

#include <cmath>

QNCancellableProgressView::QNCancellableProgressView(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::QNCancellableProgressView>()) {
    // Must run before setupUi(), which builds the cancel button from the form.
    controls::loadBundleResources(); // the cancel image
    m_ui->setupUi(this);
}

QNCancellableProgressView::~QNCancellableProgressView() = default;

QLabel* QNCancellableProgressView::primaryTextField() const {
    return m_ui->primaryTextField;
}

QProgressBar* QNCancellableProgressView::progressIndicator() const {
    return m_ui->progressIndicator;
}

QLabel* QNCancellableProgressView::secondaryTextField() const {
    return m_ui->secondaryTextField;
}

QAbstractButton* QNCancellableProgressView::cancelButton() const {
    return m_ui->cancelButton;
}

void QNCancellableProgressView::setProgress(double fraction) {
    // NaN and infinities count as 0 and the rest is clamped, so 0.4567 sets 457 and 1.2 sets 1000.
    const double clamped = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    m_ui->progressIndicator->setValue(static_cast<int>(std::lround(clamped * 1000)));
}
