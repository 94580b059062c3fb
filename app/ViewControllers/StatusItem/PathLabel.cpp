#include "app/ViewControllers/StatusItem/PathLabel.h"

#include <QPainter>
#include <QStyle>
#include <climits>

namespace braxen {

namespace {

constexpr int flags = Qt::TextWrapAnywhere;
// Wide enough for a short path on one line, narrow enough to sit in a popover.
constexpr int preferredWidth = 340;

} // namespace

PathLabel::PathLabel(QWidget* parent)
    : QLabel(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

int PathLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int inner = qMax(1, width - margins.left() - margins.right());
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, inner, INT_MAX), flags, text());
    return bounds.height() + margins.top() + margins.bottom();
}

QSize PathLabel::sizeHint() const {
    const QMargins margins = contentsMargins();
    const int width =
        qMin(fontMetrics().horizontalAdvance(text()), preferredWidth) + margins.left() + margins.right();
    return QSize(width, heightForWidth(width));
}

QSize PathLabel::minimumSizeHint() const {
    // One line: the height a width needs comes from heightForWidth(), and a narrow width here
    // would make the whole popover as tall as the path wrapped at that width.
    const QMargins margins = contentsMargins();
    return QSize(fontMetrics().averageCharWidth() * 8 + margins.left() + margins.right(),
                 fontMetrics().height() + margins.top() + margins.bottom());
}

void PathLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(contentsRect(), flags | int(alignment()), text());
}

} // namespace braxen
