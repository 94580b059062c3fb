#include "app/Common/Operations/QNAsyncOperation.h"

QString QNAsyncOperation::rawValue(State state) {
    switch (state) {
    case State::ready:
        return QStringLiteral("ready");
    case State::executing:
        return QStringLiteral("executing");
    case State::finished:
        return QStringLiteral("finished");
    }
    return {};
}

QString QNAsyncOperation::keyPath(State state) {
    const QString raw = rawValue(state);
    return QStringLiteral("is") + raw.left(1).toUpper() + raw.mid(1);
}

void QNAsyncOperation::setState(State state) {
    const State old = m_state;
    willChangeValue(keyPath(state));
    willChangeValue(keyPath(old));
    m_state = state;
    didChangeValue(keyPath(old));
    didChangeValue(keyPath(state));
}

bool QNAsyncOperation::transition(State from, State to) {
    willChangeValue(keyPath(to));
    willChangeValue(keyPath(from));
    State expected = from;
    if (!m_state.compare_exchange_strong(expected, to))
        return false;
    didChangeValue(keyPath(from));
    didChangeValue(keyPath(to));
    return true;
}

void QNAsyncOperation::start() {
    if (isCancelled()) {
        transition(State::ready, State::finished);
        return;
    }
    if (transition(State::ready, State::executing))
        main();
}

void QNAsyncOperation::cancel() {
    Operation::cancel();
    transition(State::ready, State::finished);
}
