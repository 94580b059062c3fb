#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class FilterViewController;

/// One row of the type filter popover: the check image as a button, and the kind's title.
class FitlerOptionCell : public QWidget {
    Q_OBJECT
public:
    explicit FitlerOptionCell(QWidget* parent = nullptr);

    QToolButton* checkButton() const { return m_checkButton; }
    QLabel* buttonLabel() const { return m_buttonLabel; }
    void setDelegate(FilterViewController* delegate) { m_delegate = delegate; }
    FilterViewController* delegate() const { return m_delegate; }

    /// Hands the cell to its delegate.
    void radioClicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QToolButton* m_checkButton;
    QLabel* m_buttonLabel;
    FilterViewController* m_delegate = nullptr;
};
