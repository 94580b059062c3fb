/*
 * Draws the label normally while its text fits and takes over painting only when the text is too
 * wide. Painting and the tooltip both ask isElided(), which measures afresh, so they agree after a
 * resize or a change of text.
 */
#include "app/Controls/ElidingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

QSize ElidingLabel::minimumSizeHint() const {
    // However long the text, the label may shrink to an ellipsis.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")), QLabel::minimumSizeHint().height()};
}

bool ElidingLabel::isElided() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

void ElidingLabel::paintEvent(QPaintEvent* event) {
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = contentsRect();
    // The ellipsis goes where reading ends, which is the left edge in a right-to-left layout.
    const QString shown = fontMetrics().elidedText(
        text(), layoutDirection() == Qt::RightToLeft ? Qt::ElideLeft : Qt::ElideRight, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}

bool ElidingLabel::event(QEvent* event) {
    // A tooltip set explicitly wins and takes the base class's path.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
