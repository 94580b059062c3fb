#pragma once

#include <QWidget>

class QToolButton;

/// A pair of small arrow buttons that step a whole number up or down, beside the field that
/// shows it. The number may leave the range only through setValue; the owner clamps it.
class Stepper : public QWidget {
    Q_OBJECT
public:
    explicit Stepper(QWidget* parent = nullptr);

    qint64 value() const { return m_value; }
    void setValue(qint64 value) { m_value = value; }
    void setRange(qint64 minimum, qint64 maximum);
    qint64 minimum() const { return m_minimum; }
    qint64 maximum() const { return m_maximum; }

    /// As a click on an arrow does.
    void stepBy(qint64 steps);

Q_SIGNALS:
    /// The user stepped the number.
    void stepped();

private:
    qint64 m_value = 0;
    qint64 m_minimum = 0;
    qint64 m_maximum = 100;
    QToolButton* m_up;
    QToolButton* m_down;
};
