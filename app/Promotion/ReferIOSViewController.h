#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class ReferIOSViewController;
}

/// The footer's refer popover: the application's name, a line about the iPhone edition and
/// an already-installed check box. Ticking it records "alreadyInstalliPhone", tells the footer
/// through "refreshiPhoneInstalledStatus" and closes the popover.
class ReferIOSViewController : public QWidget {
    Q_OBJECT
public:
    explicit ReferIOSViewController(QWidget* parent = nullptr);
    ~ReferIOSViewController() override;

    void alreadyInstalled();

Q_SIGNALS:
    /// The popover that shows this content should close.
    void dismissRequested();

private:
    std::unique_ptr<Ui::ReferIOSViewController> m_ui;
};
