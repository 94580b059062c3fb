#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace platform {

/// Hiding the application: on this desktop every window of ours that shows is minimised, and
/// they come back together when one of them is brought back (from the task bar, the tray or a
/// second start). Sheets and other windows that belong to a window go with it.
class ApplicationHide : public QObject {
    Q_OBJECT
public:
    /// The one instance, made on first use on the main thread.
    static ApplicationHide& shared();

    void hide();
    /// The windows minimised by the last hide and not yet brought back.
    int hiddenCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ApplicationHide() = default;
    void showAll();

    struct Hidden {
        QPointer<QWidget> window;
        Qt::WindowStates before;
    };
    std::vector<Hidden> m_hidden;
    bool m_showing = false;
};

} // namespace platform
