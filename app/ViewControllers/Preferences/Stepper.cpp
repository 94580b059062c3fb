/*
 * Turns clicks on two stacked arrow buttons into steps of one on a bounded number. stepBy updates
 * the number before it emits stepped, so a receiver can read the new value.
 */
#include "app/ViewControllers/Preferences/Stepper.h"

#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

Stepper::Stepper(QWidget* parent)
    : QWidget(parent)
    , m_up(new QToolButton(this))
    , m_down(new QToolButton(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [button, arrow, name] :
         {std::tuple{m_up, Qt::UpArrow, "stepUp"}, std::tuple{m_down, Qt::DownArrow, "stepDown"}}) {
        button->setObjectName(QLatin1String(name));
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFixedSize(18, 12);
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The current number is not clamped until the next step. std::clamp needs a minimum no greater
// than the maximum.
void Stepper::setRange(qint64 minimum, qint64 maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
}

void Stepper::stepBy(qint64 steps) {
    // With a range of 0 to 100, a number set to 250 steps down to 100, not 249.
    m_value = std::clamp(m_value + steps, m_minimum, m_maximum);
    Q_EMIT stepped();
}
