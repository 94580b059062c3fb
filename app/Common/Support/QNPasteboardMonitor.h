#pragma once

#include <QPointer>
#include <QTimer>
#include <memory>

class QClipboard;

/// The process-wide watch over the clipboard, for the clipboard product's promotion. It is idle:
/// nothing starts its timer, and the promotion only stops and clears a timer when there is one.
class QNPasteboardMonitor {
public:
    static QNPasteboardMonitor& shared();

    /// The clipboard, taken on first use; none without a graphical application.
    QClipboard* pasteboard();
    /// The polling timer, when one runs.
    QTimer* timer() const { return m_timer.get(); }
    int lastChangeCount() const { return m_lastChangeCount; }

    /// Stops the timer when there is one, and clears it.
    void invalidateTimer();

private:
    QNPasteboardMonitor() = default;

    QPointer<QClipboard> m_pasteboard;
    std::unique_ptr<QTimer> m_timer;
    int m_lastChangeCount = 0;
};
