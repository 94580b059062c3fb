/*
 * Covers a host widget, or a frameless window of its own, with an optional mask and a box holding
 * an indicator and a status line. Showing moves the HUD onto its host, prepares the indicator,
 * lays out and fades in; hiding ends in finishHiding(), which drops the indicator and clears the
 * text. layoutContents() records the box size that boxRect() and paintEvent() read later, so
 * whatever changes the box must lay out before it repaints. The spinner and custom views are child
 * widgets, while the other indicators are painted.
 */
#include "app/Controls/ProgressHUD.h"

#include "app/Controls/ProgressIndicatorLayer.h"
#include "app/Controls/WidgetAlpha.h"
#include "platform/core/NotificationCenter.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <cmath>

namespace {

constexpr int kFadeMilliseconds = 200;

// Tells the kinds that paintEvent() draws itself from those shown by a child widget; layout must
// reserve height for the former by hand.
bool hasGlyph(ProgressHUDMode::Kind kind) {
    using K = ProgressHUDMode::Kind;
    return kind == K::determinate || kind == K::info || kind == K::success || kind == K::error;
}

// Halves away from zero.
qreal roundHalfAway(qreal value) {
    return std::round(value);
}

} // namespace

ProgressHUD::ProgressHUD(QWidget* parent)
    : QWidget(parent)
    , m_statusLabel(new QLabel(this)) {
    // Starts transparent, so the first fade in begins from nothing.
    setAlpha(0);
    QWidget::hide();

    QFont statusFont = QGuiApplication::font();
    statusFont.setPixelSize(18);
    m_statusLabel->setFont(statusFont);
    // Plain text shows markup characters literally and matches the plain measuring in
    // layoutContents().
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setGeometry(0, 0, 0, 0);
    setStyle(ProgressHUDStyle::light());

    // Made now, shown only when the HUD covers no view.
    m_window =
        std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        m_window->setGeometry(screen->geometry());

    m_dismissTimer.setSingleShot(true);
    connect(&m_dismissTimer, &QTimer::timeout, this, [this] { hideDelayed(); });
}

ProgressHUD::~ProgressHUD() {
    // The window must not delete the HUD a second time.
    if (parentWidget() == m_window.get())
        setParent(nullptr);
}

// The host is the given view, else containerView, else the HUD's own window. Changing the parent
// hides a widget in Qt, so the HUD is shown explicitly after the move, then raised above its
// siblings.
void ProgressHUD::showOver(QWidget* view) {
    QWidget* host = view ? view : containerView.data();
    if (!host) {
        host = m_window.get();
        m_window->show();
    }
    if (parentWidget() != host)
        setParent(host);
    // The resize filter follows the HUD to its new host; the old host must lose it, or its events
    // would still arrive here.
    if (m_watchedHost != host) {
        if (m_watchedHost)
            m_watchedHost->removeEventFilter(this);
        host->installEventFilter(this);
        m_watchedHost = host;
    }
    // finishHiding() dropped the indicator, so a second showing has to build it again; when it
    // still exists this returns early.
    setMode(m_mode);
    if (m_progressIndicator)
        m_progressIndicator->startAnimation();
    layoutContents();
    QWidget::show();
    raise();
    if (!m_useAnimation) {
        setAlpha(1);
        return;
    }
    // No start value is set, so the fade runs from whatever opacity the HUD has now.
    auto* fade = new QPropertyAnimation(this, "alpha", this);
    fade->setDuration(kFadeMilliseconds);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Mode and text are set before showing, so the box appears at its final size. The dismissal timer
// starts at once and its time includes the fade in.
void ProgressHUD::showStatus(ProgressHUDMode::Kind mode, const QString& status, QWidget* view) {
    setMode(ProgressHUDMode::of(mode));
    setStatus(status);
    showOver(view);
    dismiss(displayDuration(status));
}

// Starting a running timer restarts it, so the latest call decides when the HUD goes.
void ProgressHUD::dismiss(std::chrono::milliseconds delay) {
    m_dismissTimer.start(delay);
}

std::chrono::milliseconds ProgressHUD::displayDuration(const QString& status) const {
    // Longer texts stay longer: 20 characters give 20 * 0.06 + 0.5 = 1.7 seconds, before clamping.
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; the minimum wins if the two conflict.
    const double seconds = std::clamp(status.size() * 0.06 + 0.5, minimumDismissTimeInterval,
                                      std::max(minimumDismissTimeInterval, maximumDismissTimeInterval));
    return std::chrono::milliseconds(std::llround(seconds * 1000));
}

void ProgressHUD::hide(bool animated) {
    platform::NotificationCenter::defaultCenter().post(willDisappearNotification, this);
    // Remembered beyond this call: the next showing and a dismissal by click use the same choice.
    m_useAnimation = animated;
    // A pending dismissal would otherwise hide the HUD a second time.
    m_dismissTimer.stop();
    if (!animated) {
        setAlpha(0);
        finishHiding();
        return;
    }
    auto* fade = new QPropertyAnimation(this, "alpha", this);
    fade->setDuration(kFadeMilliseconds);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &ProgressHUD::finishHiding);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Only a valid argument that converts to the number 0 hides without animation; `false` converts so
// too. No argument, as from the timer, or text that is not a number gives the fade.
void ProgressHUD::hideDelayed(const QVariant& argument) {
    bool isNumber = false;
    const double number = argument.toDouble(&isNumber);
    hide(!(argument.isValid() && isNumber && number == 0));
}

// Both ways of hiding end here. The completion handler runs with the HUD already hidden but the
// indicator and status text still in place; the closing notification comes last, after all is
// cleared.
void ProgressHUD::finishHiding() {
    if (m_progressIndicator)
        m_progressIndicator->stopAnimation();
    setAlpha(0);
    // Hidden, the HUD stays with the view it covered, which owns it if it was made so.
    QWidget::hide();
    if (completionHandler)
        completionHandler();
    // The indicator became the HUD's child when it was shown; it goes now.
    if (m_indicator) {
        m_indicator->hide();
        m_indicator->deleteLater();
    }
    m_indicator = nullptr;
    m_progressIndicator = nullptr;
    m_statusLabel->clear();
    m_window->close();
    platform::NotificationCenter::defaultCenter().post(didDisappearNotification, this);
}

void ProgressHUD::setMode(const ProgressHUDMode& mode) {
    // Compared before m_mode is overwritten. Painted kinds have no indicator widget, so they never
    // count as the same view and always go on to a fresh layout.
    const bool sameView = m_indicator && mode.kind == m_mode.kind &&
                          (mode.kind != ProgressHUDMode::Kind::custom || mode.view == m_indicator);
    m_mode = mode;
    if (sameView)
        return;
    // The view about to be installed must survive the removal of the old indicator.
    if (m_indicator && m_indicator != mode.view) {
        m_indicator->hide();
        m_indicator->deleteLater();
    }
    m_indicator = nullptr;
    m_progressIndicator = nullptr;
    if (mode.kind == ProgressHUDMode::Kind::indeterminate) {
        auto* spinner = new ProgressIndicatorLayer(foregroundColor(), this);
        const int side = int(std::lround(spinnerSize));
        spinner->resize(side, side);
        // It spins while the HUD shows: from here when it already does, else from showing.
        if (isVisible())
            spinner->startAnimation();
        spinner->show();
        m_progressIndicator = spinner;
        m_indicator = spinner;
    } else if (mode.kind == ProgressHUDMode::Kind::custom && mode.view) {
        // The HUD takes the custom view over as its child and deletes it when it hides or when
        // another indicator replaces it.
        mode.view->setParent(this);
        mode.view->show();
        m_indicator = mode.view;
    }
    layoutContents();
    update();
}

void ProgressHUD::setStatus(const QString& status) {
    m_statusLabel->setText(status);
    layoutContents();
    update();
}

// Needs no layout, since the ring is painted in a square whose size does not depend on the
// progress.
void ProgressHUD::setProgress(double progress) {
    m_progress = progress;
    update();
}

void ProgressHUD::setStyle(const ProgressHUDStyle& style) {
    m_style = style;
    // The label and the spinner hold their own copies of the colour and must be told; the box and
    // glyphs look it up at each paint.
    QPalette colours = m_statusLabel->palette();
    colours.setColor(QPalette::WindowText, foregroundColor());
    m_statusLabel->setPalette(colours);
    if (m_progressIndicator)
        m_progressIndicator->setColor(foregroundColor());
    update();
}

void ProgressHUD::setPosition(ProgressHUDPosition position) {
    m_position = position;
    layoutContents();
    update();
}

QFont ProgressHUD::statusFont() const {
    return m_statusLabel->font();
}

void ProgressHUD::setStatusFont(const QFont& font) {
    m_statusLabel->setFont(font);
    layoutContents();
}

QColor ProgressHUD::boxColor() const {
    QColor colour = m_style.kind == ProgressHUDStyle::Kind::light  ? QColor(Qt::white)
                    : m_style.kind == ProgressHUDStyle::Kind::dark ? QColor(Qt::black)
                                                                   : m_style.backgroud;
    // Replaces any alpha the custom background had.
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor ProgressHUD::foregroundColor() const {
    switch (m_style.kind) {
    case ProgressHUDStyle::Kind::light:
        return Qt::black;
    case ProgressHUDStyle::Kind::dark:
        return QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    case ProgressHUDStyle::Kind::custom:
        break;
    }
    return m_style.foreground;
}

// Positive values move the box down, because layout subtracts them from an upward measure. At a
// height of 600, top gives -120 and bottom gives 120.
qreal ProgressHUD::verticalOffset() const {
    switch (m_position) {
    case ProgressHUDPosition::top:
        return -height() / 5.0;
    case ProgressHUDPosition::center:
        return 0;
    case ProgressHUDPosition::bottom:
        break;
    }
    return height() / 5.0;
}

// The measures run upward from the bottom edge, as the box's placement is defined; each
// frame is turned into the widget's downward coordinates when it is set.
void ProgressHUD::layoutContents() {
    setGeometry(parentWidget() ? parentWidget()->rect() : QRect());
    const qreal W = width();
    const qreal H = height();
    const qreal M = margin;
    const qreal P = padding;
    // Adding the box's two margins leaves it at most W - 2 * M wide, so at least M stays free on
    // either side.
    const qreal maxWidth = W - 4 * M;

    QSizeF indicatorSize = m_indicator ? QSizeF(m_indicator->size()) : QSizeF(0, 0);
    if (hasGlyph(m_mode.kind))
        indicatorSize.setHeight(spinnerSize);
    QSizeF labelSize(0, 0);
    if (!m_statusLabel->text().isEmpty())
        labelSize = QFontMetricsF(m_statusLabel->font()).size(Qt::TextSingleLine, m_statusLabel->text());
    qreal lw = labelSize.width();
    const qreal lh = labelSize.height();
    if (lw > 0)
        lw += 10;
    lw = std::min(lw, maxWidth);
    const qreal iw = std::min(indicatorSize.width(), maxWidth);
    const qreal ih = indicatorSize.height();

    // Each part brings its own padding only if it is there. With M = 20, P = 12, an indicator 60
    // high and a label 24 high, the height is 60 + 12 + 24 + 12 + 40 = 148. Centred in H = 600,
    // the box spans 226 to 374 from the bottom, the base is 246, the indicator spans 294 to 354
    // and the label 234 to 258.
    const qreal boxHeight = ih + (ih > 0 ? P : 0) + lh + (ih > 0 && lh > 0 ? P : 0) + 2 * M;
    const qreal boxWidth = std::max(std::max(iw, 0.0), lw) + 2 * M;
    m_size = {boxWidth, boxHeight};

    const qreal base = M + roundHalfAway((H - boxHeight) * 0.5) - verticalOffset();
    const qreal indicatorY = base + (ih > 0 ? P : 0) + (ih > 0 && lh > 0 ? P + lh : 0);
    const qreal indicatorX = roundHalfAway((W - iw) * 0.5);
    const qreal labelY = base - (ih > 0 ? P : 0);
    const qreal labelX = roundHalfAway((W - lw) * 0.5);

    // A top edge is H less the bottom and the height: 600 - 294 - 60 = 246. Sizes round up so that
    // fractional text widths are not cut off.
    auto flipped = [H](qreal x, qreal bottom, qreal w, qreal h) {
        return QRect(int(std::lround(x)), int(std::lround(H - bottom - h)), int(std::ceil(w)),
                     int(std::ceil(h)));
    };
    if (m_indicator)
        m_indicator->setGeometry(flipped(indicatorX, indicatorY, iw, ih));
    m_statusLabel->setGeometry(flipped(labelX, labelY, lw, lh));
}

// Repeats the rounding and offset of layoutContents(); the two must change together, or the box
// drifts away from its contents.
QRectF ProgressHUD::boxRect() const {
    const qreal W = width();
    const qreal H = height();
    const qreal x = roundHalfAway((W - m_size.width()) * 0.5);
    const qreal bottom = roundHalfAway((H - m_size.height()) * 0.5) - verticalOffset();
    return {x, H - bottom - m_size.height(), m_size.width(), m_size.height()};
}

void ProgressHUD::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // None and clear look alike here; they differ in mousePressEvent(), where only none passes the
    // click on.
    switch (maskType.kind) {
    case ProgressHUDMaskType::Kind::none:
    case ProgressHUDMaskType::Kind::clear:
        break;
    case ProgressHUDMaskType::Kind::black:
        painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.6f));
        break;
    case ProgressHUDMaskType::Kind::custom:
        painter.fillRect(rect(), maskType.color);
        break;
    }
    const QRectF box = boxRect();
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, cornerRadius, cornerRadius);
    painter.fillPath(boxPath, boxColor());

    if (!hasGlyph(m_mode.kind))
        return;
    // Hangs from the box's top rather than from the indicator's frame, as painted glyphs have no
    // widget to give one.
    const QPointF centre(box.left() + box.width() * 0.5, box.top() + 0.9 * spinnerSize);
    const qreal s = spinnerSize;
    const QRectF square(centre.x() - s / 2, centre.y() - s / 2, s, s);
    const QColor fg = foregroundColor();
    switch (m_mode.kind) {
    case ProgressHUDMode::Kind::determinate: {
        // A faint track shows how far the ring has yet to go.
        QColor track = fg;
        track.setAlphaF(0.15f);
        painter.setPen(QPen(track, 4));
        painter.drawEllipse(centre, s / 2, s / 2);
        QPen ring(fg, 4);
        ring.setCapStyle(Qt::RoundCap);
        painter.setPen(ring);
        // Qt counts arcs in sixteenths of a degree, from three o'clock and anticlockwise. 90 * 16
        // therefore starts at the top and the minus sign runs clockwise: a progress of 0.25 gives
        // -1440, a quarter turn.
        painter.drawArc(square, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
        break;
    }
    case ProgressHUDMode::Kind::info:
        drawInfoGlyph(painter, square);
        break;
    case ProgressHUDMode::Kind::success:
        drawSuccessGlyph(painter, square);
        break;
    case ProgressHUDMode::Kind::error:
        drawErrorGlyph(painter, square);
        break;
    default:
        break;
    }
}

void ProgressHUD::drawInfoGlyph(QPainter& painter, const QRectF& square) const {
    const QColor fg = foregroundColor();
    // Centres the circle of 58 on a whole pixel: a square of 60 gives floor(1 + 0.5) = 1. The
    // letter's points below are fixed offsets and do not scale with the square.
    const qreal inset = std::floor((square.width() - 58) * 0.5 + 0.5);
    painter.setPen(QPen(fg, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(square.left() + inset, square.top() + inset, 58, 58));
    QPainterPath i;
    i.addEllipse(QPointF(square.left() + 30.29, square.top() + 12.76), 2.48, 2.48);
    const QPointF o = square.topLeft();
    i.moveTo(o + QPointF(24.52, 21.98));
    for (const QPointF p : {QPointF(32.4, 21.98), QPointF(32.4, 42.6), QPointF(35.73, 42.6),
                            QPointF(35.73, 45), QPointF(24.52, 45), QPointF(24.52, 42.6), QPointF(28.2, 42.6),
                            QPointF(28.2, 24.4), QPointF(24.52, 24.4)})
        i.lineTo(o + p);
    i.closeSubpath();
    painter.fillPath(i, fg);
}

void ProgressHUD::drawSuccessGlyph(QPainter& painter, const QRectF& square) const {
    // Fractions of the square measured upward from its bottom-left corner.
    auto at = [&](qreal fx, qreal fy) {
        return QPointF(square.left() + fx * square.width(), square.bottom() - fy * square.height());
    };
    QPen pen(foregroundColor(), 4);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // The tick runs from the left, down to its low point, then up to the right. In a square of 60
    // it starts 3.5 from the left and about 29 above the bottom.
    const QPointF points[] = {at(0.05833, 0.48377), at(0.31429, 0.19167), at(0.93333, 0.80833)};
    painter.drawPolyline(points, 3);
}

void ProgressHUD::drawErrorGlyph(QPainter& painter, const QRectF& square) const {
    painter.setPen(QPen(foregroundColor(), 4));
    const QPointF o = square.topLeft();
    // Fixed offsets, which are symmetrical only in a square of 60: 8 from one side and 60 - 52 = 8
    // from the other.
    painter.drawLine(o + QPointF(8, 8), o + QPointF(52, 52));
    painter.drawLine(o + QPointF(52, 8), o + QPointF(8, 52));
}

void ProgressHUD::mousePressEvent(QMouseEvent* event) {
    platform::NotificationCenter::defaultCenter().post(didReceiveMouseDownEventNotification, this);
    // Without a mask the click goes on to the view below; a mask stops it here.
    if (maskType.kind == ProgressHUDMaskType::Kind::none)
        event->ignore();
    else
        event->accept();
    // Hiding waits for the event loop, so the completion handler does not run inside this mouse
    // event. The timer is tied to the HUD and lapses if the HUD is destroyed first.
    if (dismissible)
        QTimer::singleShot(0, this, [this] { hide(m_useAnimation); });
}

// Keeps the HUD as large as its host. The event is only observed, so the host still handles its
// own resize.
bool ProgressHUD::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        layoutContents();
    return QWidget::eventFilter(watched, event);
}

// Called by the fades through the `alpha` property, by name.
void ProgressHUD::setAlpha(qreal alpha) {
    controls::setWidgetAlpha(this, alpha);
}

qreal ProgressHUD::alpha() const {
    return controls::widgetAlpha(this);
}
