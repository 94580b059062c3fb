/*
 * A row of the filter popover turns two inputs, a click on its check button and a left click
 * elsewhere in the row, into one call. Both paths end in `radioClicked`, which passes the cell
 * itself to the delegate. The cell keeps no checked state and changes nothing on its own.
 */
#include "app/Preview/FitlerOptionCell.h"

#include "app/Preview/FilterViewController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

FitlerOptionCell::FitlerOptionCell(QWidget* parent)
    : QWidget(parent)
    , m_checkButton(new QToolButton(this))
    , m_buttonLabel(new QLabel(this)) {
    m_checkButton->setObjectName(QStringLiteral("checkButton"));
    m_checkButton->setAutoRaise(true);
    m_checkButton->setIconSize(QSize(18, 18));
    // Tab still reaches the button, but a mouse click leaves the keyboard focus where it was.
    m_checkButton->setFocusPolicy(Qt::TabFocus);
    m_buttonLabel->setObjectName(QStringLiteral("buttonLabel"));
    m_buttonLabel->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 10, 0);
    layout->setSpacing(6);
    layout->addWidget(m_checkButton);
    layout->addWidget(m_buttonLabel, 1);
    connect(m_checkButton, &QToolButton::clicked, this, &FitlerOptionCell::radioClicked);
}

// Without a delegate, the initial state, a click does nothing.
void FitlerOptionCell::radioClicked() {
    if (m_delegate)
        m_delegate->optionClicked(this);
}

// The button accepts a left click made on it, so such a click arrives once, through `clicked`, and
// does not switch the row twice. The position is tested because a release goes to the widget that
// was pressed: dragging out of the row before letting go cancels the click.
void FitlerOptionCell::mouseReleaseEvent(QMouseEvent* event) {
    // The whole row is the control, not the small check image alone.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        radioClicked();
    QWidget::mouseReleaseEvent(event);
}
