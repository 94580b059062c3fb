#pragma once

#include <QWidget>
#include <memory>

class QAbstractButton;
class QLabel;
class QProgressBar;
namespace Ui {
class QNCancellableProgressView;
}

/// The progress of a file-list row with a cancel control, laid out by its form. The row's
/// cell fills the texts and the progress and handles the cancel button.
class QNCancellableProgressView : public QWidget {
    Q_OBJECT
public:
    explicit QNCancellableProgressView(QWidget* parent = nullptr);
    ~QNCancellableProgressView() override;

    QLabel* primaryTextField() const;
    QProgressBar* progressIndicator() const;
    QLabel* secondaryTextField() const;
    QAbstractButton* cancelButton() const;

    /// The bar runs in thousandths; this takes the fraction done, 0 to 1.
    void setProgress(double fraction);

private:
    std::unique_ptr<Ui::QNCancellableProgressView> m_ui;
};
