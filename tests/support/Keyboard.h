#pragma once

// Key presses as the window system delivers them: to the window that has the keyboard, which is
// an open pop-up (a completion list) when there is one, else the given window. Sending an event
// to a widget directly would pass over the pop-up and what it does with keys.

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace keyboard {

inline QWindow* receiver(QWidget* window) {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup->windowHandle();
    return window->window()->windowHandle();
}

/// Types the text one key at a time, letting the window react between keys as a person's
/// typing does.
inline void type(QWidget* window, const QString& text) {
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, receiver(window), Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
        QTest::qWait(1);
    }
}

inline void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(receiver(window), key, modifiers);
    QTest::qWait(1);
}

} // namespace keyboard
