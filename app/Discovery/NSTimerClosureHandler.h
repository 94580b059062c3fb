#pragma once

#include <QObject>
#include <functional>

/// The target of a timer whose action is a closure: firing calls it.
class NSTimerClosureHandler : public QObject {
    Q_OBJECT
public:
    explicit NSTimerClosureHandler(std::function<void()> closure, QObject* parent = nullptr)
        : QObject(parent)
        , closure(std::move(closure)) {}

    std::function<void()> closure;

public Q_SLOTS:
    void fire() {
        if (closure)
            closure();
    }
};
