#pragma once

#include <QRect>
#include <QWidget>
#include <optional>

namespace platform {

/// A small frameless window under the status item that stays until it is closed, showing one
/// content widget at a time.
class Popover : public QWidget {
    Q_OBJECT
public:
    explicit Popover(QWidget* parent = nullptr);

    /// Replaces the content; the popover takes the widget over.
    void setContent(QWidget* content);
    QWidget* content() const { return m_content; }
    /// Shows it under the anchor, kept inside the anchor's screen.
    void showRelativeTo(const QRect& anchor);

    /// Where a popover of the given size goes: below the anchor and centred on it, or above it
    /// when the anchor is in the screen's lower half, always inside the screen's free area; in
    /// the free area's top-right corner without an anchor.
    static QRect placement(QSize size, std::optional<QRect> anchor, const QRect& available);

private:
    QWidget* m_content = nullptr;
};

} // namespace platform
