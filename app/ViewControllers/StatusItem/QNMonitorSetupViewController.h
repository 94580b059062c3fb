#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class QNMonitorSetupViewController;
}

/// The popover that asks for the download folder again when monitoring is on but the folder
/// is not accessible: its one button lets the user choose the folder in the application's
/// shared open panel, which records the access and starts monitoring that folder.
class QNMonitorSetupViewController : public QWidget {
    Q_OBJECT
public:
    /// The popover's width, and the height its wrapped texts need at that width.
    QSize sizeHint() const override;

    /// What the controller needs of the application delegate.
    struct Delegate {
        /// The application's one open panel; the controller configures and shows it.
        QPointer<QFileDialog> openPanel;
        std::function<void()> closePopover;
        /// The main window, on which the panel opens as a sheet; null when none is open.
        std::function<QWidget*()> findMainWindow;
        std::function<void()> startDownloadMonitorIfNeeded;
    };

    static QNMonitorSetupViewController* instantiate(Delegate delegate, QWidget* parent = nullptr);
    explicit QNMonitorSetupViewController(Delegate delegate, QWidget* parent = nullptr);
    ~QNMonitorSetupViewController() override;

    QFileDialog* openPanel() const { return m_delegate.openPanel; }

    /// Closes the popover and, unless the panel is busy elsewhere, monitoring was switched off
    /// meanwhile or no main window is open, asks for the folder.
    void OK();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setTexts();

    std::unique_ptr<Ui::QNMonitorSetupViewController> ui;
    Delegate m_delegate;
};
