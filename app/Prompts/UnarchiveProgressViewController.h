#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class UnarchiveProgressViewController;
}

/// The progress of one extraction: a line with the percentage, a bar and a Cancel button. Shown
/// as a sheet by whoever extracts, or as the content of an UnarchiveProgressWindowController.
/// Made afresh for each extraction; main thread only.
class UnarchiveProgressViewController : public QDialog {
    Q_OBJECT
public:
    explicit UnarchiveProgressViewController(QWidget* parent = nullptr);
    ~UnarchiveProgressViewController() override;

    /// What Cancel does for the presenter.
    std::function<void()> buttonActionHandler;

    /// Takes the progress as a fraction of 1.
    void updateProgress(double progress);
    void clickCancelButton();

    /// The fraction as a whole percentage, halves away from zero; what is not a fraction of 1
    /// (below 0, above 1, not a number) is held to the nearest end.
    static int percent(double progress);
    /// The progress line for a percentage: the label's text, then "42.0 %".
    static QString progressText(int percent);

protected:
    /// Escape and a window that goes away are a Cancel.
    void reject() override;

private:
    std::unique_ptr<Ui::UnarchiveProgressViewController> m_ui;
};
