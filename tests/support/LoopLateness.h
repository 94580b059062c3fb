#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

/// Watches the event loop of the thread it is made on with a 10 ms timer, from its making until
/// stop(): a loop that stands still shows as a tick that comes far too late.
class LoopLateness {
public:
    LoopLateness() {
        m_ticks.setInterval(10);
        QObject::connect(&m_ticks, &QTimer::timeout,
                         [this] { m_worst = std::max(m_worst, m_sinceTick.restart() - 10); });
        m_sinceTick.start();
        m_ticks.start();
    }
    /// A tick later than this means the loop waited on something: far above what building a
    /// window takes in a sanitized build on a busy machine, far below the half minute a
    /// keyring prompt holds a caller.
    static constexpr qint64 frozen = 5000;

    void stop() { m_ticks.stop(); }
    /// The latest a tick came, in milliseconds.
    qint64 worst() const { return m_worst; }

private:
    QElapsedTimer m_sinceTick;
    QTimer m_ticks;
    qint64 m_worst = 0;
};
