#pragma once

#include <avahi-common/watch.h>

namespace discovery {

/// Avahi's main-loop interface over Qt's event loop: socket notifiers for its watches and
/// timers for its time-outs, so the Bonjour client runs on the thread that made it.
class AvahiQtPoll {
public:
    AvahiQtPoll();
    AvahiQtPoll(const AvahiQtPoll&) = delete;
    AvahiQtPoll& operator=(const AvahiQtPoll&) = delete;
    const AvahiPoll* poll() const { return &m_poll; }

private:
    AvahiPoll m_poll{};
};

} // namespace discovery
