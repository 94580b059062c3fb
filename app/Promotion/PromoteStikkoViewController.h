#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class PromoteStikkoViewController;
}

/// The status item's promotion of the maker's clipboard product: two title lines, a
/// description, a do-not-remind check box and a download button for its store page.
class PromoteStikkoViewController : public QWidget {
    Q_OBJECT
public:
    explicit PromoteStikkoViewController(QWidget* parent = nullptr);
    ~PromoteStikkoViewController() override;

    void clickClose();
    void clickNotRemind();
    void clickDownload();

Q_SIGNALS:
    void usageEvent(const QString& name);
    /// The status item's popover should close.
    void closeRequested();
    /// The clipboard monitor's timer should stop and be cleared.
    void stopPasteboardMonitorRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::PromoteStikkoViewController> m_ui;
};
