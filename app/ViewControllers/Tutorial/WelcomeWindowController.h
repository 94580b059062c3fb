#pragma once

#include <QWidget>

class QNPageController;

namespace braxen {

/// The tutorial window, whose content is the page controller. Closing it only hides it, so its
/// owner, the application delegate, shows the same window again when asked.
class WelcomeWindowController : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeWindowController(QWidget* parent = nullptr);

    QNPageController* contentViewController() const { return m_pages; }
    /// Shows the window and brings it forward.
    void showWindow();

private:
    QNPageController* m_pages = nullptr;
};

} // namespace braxen
