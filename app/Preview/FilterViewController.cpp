/*
 * Shows the type filter as a popup table with one cell per option, and keeps its own copy of the
 * states. A cell reports its click to optionClicked, which updates the states, redraws the
 * affected rows and hands the whole list to the preview through the delegate. Hiding the popup
 * tells the delegate once that it has closed. The delegate and the current states are meant to be
 * set before show.
 */
#include "app/Preview/FilterViewController.h"

#include "app/Controls/BundleResources.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "app/Preview/ArchivePreviewWindowController.h"
#include "app/Preview/FitlerOptionCell.h"
#include "app/Preview/ui_FilterViewController.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

FilterViewController::FilterViewController(QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_ui(std::make_unique<Ui::FilterViewController>()) {
    controls::loadBundleResources();
    m_ui->setupUi(this);
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose);
    QTableWidget* table = tableView();
    table->setColumnCount(1);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->setStyleSheet(QStringLiteral("QTableWidget { background: transparent; }"));
    // Gives the table rows and a size from the start; the window replaces these states with its
    // own.
    setFilterOptionsStates(defaultFilterStates());
}

FilterViewController::~FilterViewController() = default;

QTableWidget* FilterViewController::tableView() const {
    return m_ui->tableView;
}

// Reuses cells already in the table and creates the others, which the table then owns. The width
// is taken in a second pass, once all the titles are set: a widest cell of 160 gives 172, while
// 130 gives 142 and is raised to 150.
void FilterViewController::setFilterOptionsStates(FilterStates states) {
    m_states = std::move(states);
    QTableWidget* table = tableView();
    table->setRowCount(int(m_states.size()));
    for (int row = 0; row < int(m_states.size()); ++row) {
        auto* cell = qobject_cast<FitlerOptionCell*>(table->cellWidget(row, 0));
        if (!cell) {
            cell = new FitlerOptionCell;
            cell->setObjectName(QStringLiteral("optionCell"));
            table->setCellWidget(row, 0, cell);
        }
        configure(cell, m_states[row]);
    }
    int width = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        width = qMax(width, table->cellWidget(row, 0)->sizeHint().width());
    table->setFixedSize(qMax(width + 12, 150), rowHeight * table->rowCount() + 2);
    adjustSize();
}

// Serves new and reused cells alike, so it sets everything that depends on the state. The state is
// also kept on the button as a number property.
void FilterViewController::configure(FitlerOptionCell* cell, const FilterStateOptions& state) {
    cell->setDelegate(this);
    cell->checkButton()->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(checkImageName(state.state))));
    cell->checkButton()->setProperty("checkState", int(state.state));
    cell->buttonLabel()->setText(state.option.title());
    cell->setAccessibleName(state.option.title());
}

void FilterViewController::reloadRow(int row) {
    if (auto* cell = qobject_cast<FitlerOptionCell*>(tableView()->cellWidget(row, 0)))
        configure(cell, m_states[row]);
}

// Centres the popup 4 pixels below the sender, then keeps it 4 pixels inside the screen's free
// area. With the sender's middle at x 50 and a width of 200, the left edge would be -50 and moves
// to 4 on a screen starting at 0.
void FilterViewController::show(QWidget* sender) {
    if (!sender)
        return;
    const QPoint below = sender->mapToGlobal(QPoint(sender->width() / 2, sender->height()));
    QSize size = sizeHint();
    QPoint topLeft(below.x() - size.width() / 2, below.y() + 4);
    if (const QScreen* screen = sender->screen()) {
        const QRect free = screen->availableGeometry();
        topLeft.setX(qBound(free.left() + 4, topLeft.x(), free.right() - size.width() - 4));
        topLeft.setY(qBound(free.top() + 4, topLeft.y(), free.bottom() - size.height() - 4));
    }
    move(topLeft);
    QFrame::show();
}

void FilterViewController::optionClicked(FitlerOptionCell* cell) {
    QTableWidget* table = tableView();
    // The cell does not know its row, so it is looked up by pointer; a cell that is not in the
    // table is ignored.
    int row = -1;
    for (int at = 0; at < table->rowCount(); ++at)
        if (table->cellWidget(at, 0) == cell)
            row = at;
    if (row < 0 || row >= int(m_states.size()))
        return;
    FilterStateOptions& clicked = m_states[row];
    if (clicked.option == FileFilterOptions::all) {
        // Worked out before the loop, which overwrites the clicked row as well. Both unchecked and
        // disabled lead to checked, so a click after single choices turns every kind on.
        const CheckState next =
            clicked.state == CheckState::checked ? CheckState::unchecked : CheckState::checked;
        for (int at = 0; at < int(m_states.size()); ++at) {
            m_states[at].state = next;
            reloadRow(at);
        }
    } else {
        if (clicked.state == CheckState::disabled)
            return;
        clicked.state = clicked.state == CheckState::checked ? CheckState::unchecked : CheckState::checked;
        configure(cell, clicked);
        // Any single choice disables the all row, even if it leaves every kind checked: switching
        // video off and on again does not bring the all row back to checked. Only a click on that
        // row does.
        m_states[0].state = CheckState::disabled;
        reloadRow(0);
    }
    if (m_delegate) {
        ArchivePreviewViewController* preview = m_delegate->archiverPreviewViewController();
        // The preview needs the new states before it reloads, or the outline would be rebuilt with
        // the old filter.
        preview->setFilterOptions(m_states);
        preview->reloadOutline();
    }
}

// Reporting from the hide event covers every way the popup can go away, a click outside it
// included.
void FilterViewController::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    popoverDidClose();
}

void FilterViewController::popoverDidClose() {
    // The flag is never reset, so a popover reports its closing once in its lifetime; the window
    // makes a new one for each opening.
    if (m_closedReported)
        return;
    m_closedReported = true;
    if (m_delegate)
        m_delegate->filterPopoverDidClose();
}

// Without a delegate, clicks change only the rows shown here.
void FilterViewController::setDelegate(ArchivePreviewWindowController* delegate) {
    m_delegate = delegate;
}
