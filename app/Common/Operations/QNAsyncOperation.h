#pragma once

#include "platform/core/Operation.h"

#include <QString>
#include <atomic>

/// An operation of the action queue that drives one archive job: it starts the job and
/// returns, and counts as running until the job's completion has been handed on. The state
/// moves ready → executing → finished, or ready → finished when cancelled before it starts,
/// and every change is announced under "isReady", "isExecuting" and "isFinished".
class QNAsyncOperation : public platform::Operation {
public:
    enum class State { ready, executing, finished };

    static QString rawValue(State state);
    /// "is" and the raw value with a capital: "isReady", "isExecuting", "isFinished".
    static QString keyPath(State state);

    State state() const { return m_state; }
    /// Announces, in this order, will-change of the new state's key and of the old one's,
    /// then stores, then did-change of the old and of the new; also when they are equal.
    void setState(State state);

    bool isReady() const override { return Operation::isReady() && state() == State::ready; }
    bool isExecuting() const override { return state() == State::executing; }
    bool isFinished() const override { return state() == State::finished; }
    bool isAsynchronous() const override { return true; }

    /// Finishes at once when cancelled, else executes and calls main().
    void start() override;
    /// Raises the cancelled flag; an operation that has not started finishes at once, one
    /// that executes stays so until its job completes.
    void cancel() override;

protected:
    /// Moves from one state to another only if the operation is still in the first, so a
    /// cancel and a start that meet cannot bring a finished operation back.
    bool transition(State from, State to);

private:
    std::atomic<State> m_state{State::ready};
};
