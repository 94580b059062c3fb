/*
 * Shows one widget in a frameless window placed next to a given rectangle. The window fits itself
 * to its content when that changes and again before it is shown, and placement() then works out
 * the position from sizes and rectangles alone.
 */
#include "platform/widgets/Popover.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace platform {

namespace {

// Space kept between the popover and what it points at, and from the screen's edges.
constexpr int gap = 6;

} // namespace

Popover::Popover(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("popover"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void Popover::setContent(QWidget* content) {
    // Setting the same widget again must end here, or it would be scheduled for deletion while
    // still in use.
    if (m_content == content)
        return;
    if (m_content) {
        layout()->removeWidget(m_content);
        // Hidden now, since it is deleted only once the event loop comes round again.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content) {
        content->setParent(this);
        layout()->addWidget(content);
        content->show();
    }
    adjustSize();
}

void Popover::showRelativeTo(const QRect& anchor) {
    adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QScreen* fallback = QGuiApplication::primaryScreen();
    const QRect available = screen     ? screen->availableGeometry()
                            : fallback ? fallback->availableGeometry()
                                       : QRect(QPoint(0, 0), anchor.bottomRight() + QPoint(1, 1));
    setGeometry(placement(sizeHint().expandedTo(minimumSizeHint()), anchor, available));
    show();
    raise();
}

QRect Popover::placement(QSize size, std::optional<QRect> anchor, const QRect& available) {
    // QRect's right() is the last column inside, hence the + 1. With a free area of 1920 by 1080
    // at the origin and a width of 300, maxX is 1614, so a centred x of 1661 is pulled back to
    // 1614.
    const int maxX = available.right() + 1 - gap - size.width();
    const int maxY = available.bottom() + 1 - gap - size.height();
    if (!anchor)
        return QRect(QPoint(qMax(available.left() + gap, maxX), available.top() + gap), size);
    const QRect at = *anchor;
    QPoint topLeft(at.center().x() - size.width() / 2, at.bottom() + 1 + gap);
    if (at.center().y() > available.center().y())
        topLeft.setY(at.top() - gap - size.height());
    // The left and top limits win, so a popover larger than the free area keeps its top-left
    // corner in view.
    topLeft.setX(qMax(available.left() + gap, qMin(topLeft.x(), maxX)));
    topLeft.setY(qMax(available.top() + gap, qMin(topLeft.y(), maxY)));
    return QRect(topLeft, size);
}

} // namespace platform
