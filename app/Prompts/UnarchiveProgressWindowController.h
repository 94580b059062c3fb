#pragma once

#include <QWidget>
#include <memory>

class UnarchiveProgressViewController;

/// Hears that the person cancelled an extraction shown in a window of its own.
class UnarchiveProgressDelegate {
public:
    virtual ~UnarchiveProgressDelegate() = default;
    virtual void unarchiveProgressDidCancel() = 0;
};

/// A window of its own for an extraction's progress: Cancel tells the delegate, when it is still
/// there, and closes the window.
class UnarchiveProgressWindowController : public QWidget {
    Q_OBJECT
public:
    explicit UnarchiveProgressWindowController(QWidget* parent = nullptr);

    UnarchiveProgressViewController* contentViewController() const { return m_content; }

    /// Held weakly: a delegate that has gone is not told.
    std::weak_ptr<UnarchiveProgressDelegate> delegate;

    /// The window controller whose window holds the widget, if any.
    static UnarchiveProgressWindowController* of(const QWidget* widget);

private:
    UnarchiveProgressViewController* m_content;
};
