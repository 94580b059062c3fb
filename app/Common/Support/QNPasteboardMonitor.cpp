/*
 * Holds one process-wide object that hands out the clipboard and drops the polling timer.
 */
#include "app/Common/Support/QNPasteboardMonitor.h"

#include <QClipboard>
#include <QGuiApplication>

QNPasteboardMonitor& QNPasteboardMonitor::shared() {
    static QNPasteboardMonitor monitor;
    return monitor;
}

QClipboard* QNPasteboardMonitor::pasteboard() {
    // Without a graphical application the member stays null, so a later call tries again.
    if (!m_pasteboard && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_pasteboard = QGuiApplication::clipboard();
    return m_pasteboard;
}

void QNPasteboardMonitor::invalidateTimer() {
    if (m_timer)
        m_timer->stop();
    m_timer.reset();
}
