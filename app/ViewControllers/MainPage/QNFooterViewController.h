#pragma once

#include <QWidget>
#include <memory>

class CompressButton;
class ExtractButton;
class QPushButton;
class ReferIOSViewController;
namespace platform {
class Popover;
}
namespace Ui {
class QNFooterViewController;
}

/// What the footer's two work buttons ask for; the main page answers with the selected rows.
class QNFooterViewControllerDelegate {
public:
    virtual ~QNFooterViewControllerDelegate() = default;
    virtual void footerDidRequestCompress() = 0;
    virtual void footerDidRequestExtract() = 0;
};

/// The bar under the file list: Compress and Extract for the selected rows, and the button
/// that opens the popover about the phone application until the user says it is installed.
/// It knows nothing of files.
class QNFooterViewController : public QWidget {
    Q_OBJECT
public:
    explicit QNFooterViewController(QWidget* parent = nullptr);
    ~QNFooterViewController() override;

    QNFooterViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QNFooterViewControllerDelegate* delegate) { m_delegate = delegate; }

    QPushButton* referIOSButton() const;
    CompressButton* compressButton() const;
    ExtractButton* extractButton() const;

    void actionCompress();
    void actionExtract();
    /// Shows the refer popover at the button; its content is made once and kept.
    void actionShowReferIOS();
    platform::Popover* referIOSPopover() const { return m_referPopover; }
    /// The phone application may have been reported installed; may be called on any thread.
    void refreshiPhoneInstalledStatus();

private:
    std::unique_ptr<Ui::QNFooterViewController> m_ui;
    QNFooterViewControllerDelegate* m_delegate = nullptr;
    platform::Popover* m_referPopover = nullptr;
    ReferIOSViewController* m_referiOSVC = nullptr;
};
