#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace platform {

class QuickLookView;

/// A window beside the application's own that previews one or several files in turn, with
/// previous and next; Escape or Space closes it. It never blocks the window it was opened from.
class QuickLookPanel : public QWidget {
    Q_OBJECT
public:
    explicit QuickLookPanel(QWidget* parent = nullptr);

    /// The application's one panel, made on first use; gone when the application ends.
    static QuickLookPanel* shared();
    /// Whether shared() has made the panel, so asking does not make one.
    static bool sharedExists();
    /// Shows the panel and brings it forward.
    void present();

    /// The folder that every shown item must really lie in; empty allows any file.
    void setAllowedRoot(const QString& root);
    /// Shows the items, starting at the given one.
    void setItems(const QStringList& paths, int current = 0);
    QStringList items() const { return m_items; }
    int currentIndex() const { return m_current; }
    QuickLookView* view() const { return m_view; }

public Q_SLOTS:
    void showNext();
    void showPrevious();

Q_SIGNALS:
    void currentIndexChanged(int index);
    /// The panel was closed, by a key, its window's close button or close().
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showCurrent();

    QStringList m_items;
    int m_current = -1;
    QuickLookView* m_view;
    QToolButton* m_previous;
    QToolButton* m_next;
    QLabel* m_counter;
};

} // namespace platform
