#pragma once

#include "app/Common/Passwords/SerialThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <utility>

namespace passwords {

/// Runs `work` on the keychain's thread, in order behind what is given to it already, and then
/// `done` with its result on the main thread, unless `owner` has gone by then. Whatever reads
/// or writes the password book goes this way from a window: the book's key comes from the
/// keychain, which may wait for a prompt, and the window must answer meanwhile.
template <typename Work, typename Done>
void offMainThread(QObject* owner, Work work, Done done) {
    keychainThread().perform(
        [work = std::move(work), done = std::move(done), owner = QPointer<QObject>(owner)]() mutable {
            auto result = work();
            // Posted to the application object, which outlives every owner, and asked there
            // whether its owner is still alive: a QPointer is read on its own thread only.
            if (QCoreApplication* application = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    application,
                    [owner, done = std::move(done), result = std::move(result)]() mutable {
                        if (owner)
                            done(std::move(result));
                    },
                    Qt::QueuedConnection);
        });
}

/// Runs `work` on the keychain's thread and returns at once: for writes whose end nobody waits for.
inline void offMainThread(std::function<void()> work) {
    keychainThread().perform(std::move(work));
}

} // namespace passwords
