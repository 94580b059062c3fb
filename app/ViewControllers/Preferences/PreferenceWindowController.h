#pragma once

#include <QWidget>

class PreferenceTabViewController;

/// The preferences window: made once, when preferences are first asked for, and shown again
/// with the tab that was selected last.
class PreferenceWindowController : public QWidget {
    Q_OBJECT
public:
    explicit PreferenceWindowController(QWidget* parent = nullptr);

    PreferenceTabViewController* tabViewController() const { return m_tabViewController; }

    /// Shows the window and brings it to the front.
    void showWindow();

private:
    PreferenceTabViewController* m_tabViewController;
};
