/*
 * Lets Avahi wait on sockets and time-outs through Qt. The constructor fills a table of plain
 * functions; Avahi calls them to create, change and free watches and time-outs, and Qt's signals
 * lead back to Avahi's callbacks. The notifiers and timers have no parent, so the free functions
 * must dispose of them.
 */
#include "app/Discovery/Cast/AvahiQtPoll.h"

#include <QDateTime>
#include <QSocketNotifier>
#include <QTimer>
#include <sys/time.h>

struct AvahiWatch {
    int fd = -1;
    AvahiWatchEvent happened = AvahiWatchEvent(0);
    AvahiWatchCallback callback = nullptr;
    void* userdata = nullptr;
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

struct AvahiTimeout {
    QTimer* timer = nullptr;
    AvahiTimeoutCallback callback = nullptr;
    void* userdata = nullptr;
};

namespace {

void fire(AvahiWatch* watch, AvahiWatchEvent event) {
    // Stored before the call so that watchGetEvents() can answer during it. The callback may free
    // the watch, so nothing may touch it afterwards.
    watch->happened = event;
    watch->callback(watch, watch->fd, event, watch->userdata);
}

void watchUpdate(AvahiWatch* watch, AvahiWatchEvent events) {
    watch->read->setEnabled(events & AVAHI_WATCH_IN);
    watch->write->setEnabled(events & AVAHI_WATCH_OUT);
}

AvahiWatch* watchNew(const AvahiPoll*, int fd, AvahiWatchEvent events, AvahiWatchCallback callback,
                     void* userdata) {
    auto* watch = new AvahiWatch{fd, AvahiWatchEvent(0), callback, userdata, nullptr, nullptr};
    watch->read = new QSocketNotifier(fd, QSocketNotifier::Read);
    watch->write = new QSocketNotifier(fd, QSocketNotifier::Write);
    QObject::connect(watch->read, &QSocketNotifier::activated, watch->read,
                     [watch] { fire(watch, AVAHI_WATCH_IN); });
    QObject::connect(watch->write, &QSocketNotifier::activated, watch->write,
                     [watch] { fire(watch, AVAHI_WATCH_OUT); });
    watchUpdate(watch, events);
    return watch;
}

AvahiWatchEvent watchGetEvents(AvahiWatch* watch) {
    return watch->happened;
}

void watchFree(AvahiWatch* watch) {
    // Avahi may free a watch from inside its own callback: the notifiers go later.
    for (QSocketNotifier* notifier : {watch->read, watch->write}) {
        notifier->setEnabled(false);
        notifier->disconnect();
        notifier->deleteLater();
    }
    delete watch;
}

void timeoutUpdate(AvahiTimeout* timeout, const struct timeval* when) {
    if (!when) {
        timeout->timer->stop();
        return;
    }
    struct timeval now {};
    gettimeofday(&now, nullptr);
    // Avahi gives a wall-clock moment, Qt wants a delay: 10.2 s seen at 9.9 s gives 1000 - 700 =
    // 300 ms. A moment already past becomes 0 and fires on the next pass of the event loop; the
    // upper limit keeps the value within an int.
    const qint64 milliseconds =
        (qint64(when->tv_sec) - now.tv_sec) * 1000 + (qint64(when->tv_usec) - now.tv_usec) / 1000;
    timeout->timer->start(int(std::clamp<qint64>(milliseconds, 0, 24 * 3600 * 1000)));
}

AvahiTimeout* timeoutNew(const AvahiPoll*, const struct timeval* when, AvahiTimeoutCallback callback,
                         void* userdata) {
    auto* timeout = new AvahiTimeout{new QTimer, callback, userdata};
    // Fires once; Avahi arms it again through timeoutUpdate().
    timeout->timer->setSingleShot(true);
    QObject::connect(timeout->timer, &QTimer::timeout, timeout->timer,
                     [timeout] { timeout->callback(timeout, timeout->userdata); });
    timeoutUpdate(timeout, when);
    return timeout;
}

void timeoutFree(AvahiTimeout* timeout) {
    timeout->timer->stop();
    timeout->timer->disconnect();
    // The time-out may be freed from its own callback, while the timer is still emitting, so the
    // timer must outlive this call.
    timeout->timer->deleteLater();
    delete timeout;
}

} // namespace

namespace discovery {

AvahiQtPoll::AvahiQtPoll() {
    m_poll.userdata = this;
    m_poll.watch_new = watchNew;
    m_poll.watch_update = watchUpdate;
    m_poll.watch_get_events = watchGetEvents;
    m_poll.watch_free = watchFree;
    m_poll.timeout_new = timeoutNew;
    m_poll.timeout_update = timeoutUpdate;
    m_poll.timeout_free = timeoutFree;
}

} // namespace discovery
