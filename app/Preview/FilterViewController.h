#pragma once

#include "app/Preview/FileFilterOptions.h"

#include <QFrame>
#include <QPointer>
#include <memory>

class ArchivePreviewWindowController;
class FitlerOptionCell;
class QTableWidget;
namespace Ui {
class FilterViewController;
}

/// The type filter popover of the preview window: six check rows, all and the five kinds.
/// Every click changes the states at once and hands them to the preview, which judges its
/// outline again. It closes when the user clicks elsewhere.
class FilterViewController : public QFrame {
    Q_OBJECT
public:
    explicit FilterViewController(QWidget* parent = nullptr);
    ~FilterViewController() override;

    QTableWidget* tableView() const;
    void setDelegate(ArchivePreviewWindowController* delegate);
    const FilterStates& filterOptionsStates() const { return m_states; }
    void setFilterOptionsStates(FilterStates states);

    /// Shows the popover under the button; nothing without one.
    void show(QWidget* sender);
    /// A click on a row: all switches every row; a kind switches itself and leaves all
    /// disabled, meaning the kinds were set one by one.
    void optionClicked(FitlerOptionCell* cell);

    static constexpr int rowHeight = 30;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void configure(FitlerOptionCell* cell, const FilterStateOptions& state);
    void reloadRow(int row);
    void popoverDidClose();

    std::unique_ptr<Ui::FilterViewController> m_ui;
    QPointer<ArchivePreviewWindowController> m_delegate;
    FilterStates m_states = defaultFilterStates();
    bool m_closedReported = false;
};
