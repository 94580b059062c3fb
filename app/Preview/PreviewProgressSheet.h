#pragma once

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class PreviewProgressSheet;
}

/// The progress sheet of an extraction in the preview. Its Cancel button runs the cancel
/// action only; the sheet stays until the job's completion dismisses it, so the user sees
/// that a stop is on its way. Escape does not dismiss it either.
class PreviewProgressSheet : public QDialog {
    Q_OBJECT
public:
    explicit PreviewProgressSheet(QWidget* parent = nullptr);
    ~PreviewProgressSheet() override;

    void setButtonActionHandler(std::function<void()> handler) { m_handler = std::move(handler); }
    /// The fraction done, 0 to 1: the percentage in words and on the bar.
    void updateProgress(double fraction);
    /// Shows the sheet on its window unless it is already shown or waiting there.
    void presentOnce();
    bool isPresented() const { return m_presented; }
    /// Ends the sheet, shown or not.
    void dismiss();

    void reject() override {}

private:
    std::unique_ptr<Ui::PreviewProgressSheet> m_ui;
    std::function<void()> m_handler;
    bool m_presented = false;
};
