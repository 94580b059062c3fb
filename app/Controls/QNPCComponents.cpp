/*
 * Draws the application's buttons and icons as vector paths through a caller's painter, whose
 * state is restored afterwards. Toolbar buttons stretch their background to the frame but keep the
 * icon at its own size, placed by a table; row icons are placed the same way. Footer and sheet
 * buttons and the drop view are drawn on a canvas of fixed size, which CanvasScope maps onto the
 * frame through apply(). Most glyphs are one path of several closed outlines filled by the
 * odd-even rule, so an outline nested in another cuts a hole and one nested in that hole is
 * painted again.
 */
#include "app/Controls/QNPCComponents.h"

#include "app/Controls/ControlFont.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <initializer_list>

namespace {

// A quarter circle as one cubic curve: control points on the tangents at this fraction of
// the radius from the ends.
constexpr qreal kArc = 0.5523;

// Channels run from 0 to 1, so 0.733 is about 187 of 255.
QColor rgba(qreal r, qreal g, qreal b, qreal a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

const QColor kGreen = rgba(0.400, 0.733, 0.416);
const QColor kRed = rgba(0.898, 0.451, 0.451);
const QColor kWhite = rgba(1, 1, 1);
const QColor kIconGrey = rgba(0.961, 0.961, 0.961);
const QColor kSlate = rgba(0.690, 0.745, 0.773);
// The slate at 30 percent opacity, for the drop view's border at rest; kGreen30 takes its place
// while highlighted.
const QColor kSlate30 = rgba(0.690, 0.745, 0.773, 0.3);
const QColor kGreen30 = rgba(0.400, 0.733, 0.416, 0.3);
const QColor kPendingAmber = rgba(0.996, 0.796, 0.325);

/// From the current point, a rounded bend into `end` around `corner`.
void roundTo(QPainterPath& path, const QPointF& corner, const QPointF& end) {
    // The bend begins wherever the path stands, so the caller must first draw up to its start.
    // From (16, 18) around (16, 20) to (14, 20), the control points are (16, 19.10) and (15.10,
    // 20).
    const QPointF start = path.currentPosition();
    path.cubicTo(start + (corner - start) * kArc, end + (corner - end) * kArc, end);
}

void addPolygon(QPainterPath& path, std::initializer_list<QPointF> points) {
    // The list must hold at least one point, as the first is read before the loop tests for the
    // end.
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    path.closeSubpath();
}

/// A rectangle whose corners are quarter ellipses of radii rx and ry.
QPainterPath roundedRect(const QRectF& r, qreal rx, qreal ry) {
    QPainterPath path;
    // Runs clockwise from the end of the top left corner. The radii must not exceed half the width
    // and half the height, or the straight edges would run backwards and the outline would cross
    // itself.
    path.moveTo(r.left() + rx, r.top());
    path.lineTo(r.right() - rx, r.top());
    roundTo(path, r.topRight(), {r.right(), r.top() + ry});
    path.lineTo(r.right(), r.bottom() - ry);
    roundTo(path, r.bottomRight(), {r.right() - rx, r.bottom()});
    path.lineTo(r.left() + rx, r.bottom());
    roundTo(path, r.bottomLeft(), {r.left(), r.bottom() - ry});
    path.lineTo(r.left(), r.top() + ry);
    roundTo(path, r.topLeft(), {r.left() + rx, r.top()});
    path.closeSubpath();
    return path;
}

void addEllipse(QPainterPath& path, const QPointF& centre, qreal rx, qreal ry) {
    // The ellipse is a closed outline of its own, so adding it inside another shape cuts it out
    // under the odd-even rule.
    path.addEllipse(centre, rx, ry);
}

/// Lays the text out at the width of `textRect`, centres the block vertically, moves it by
/// `offset` and clips it to `textRect`: what does not fit is cut, never abbreviated.
void drawLabel(QPainter& painter, const QRectF& textRect, const QString& text, const QFont& font,
               const QColor& color, Qt::Alignment alignment, qreal offset) {
    if (text.isEmpty())
        return;
    // Aligned to the top because the vertical centring is worked out below by hand, which lets the
    // offset shift the block and lets text too tall for the strip overhang it.
    const int flags = int(alignment | Qt::AlignTop | Qt::TextWordWrap);
    const QFontMetricsF metrics(font, painter.device());
    // The width is the strip's, so the text wraps as it will when drawn; the huge height keeps the
    // measurement from being limited vertically.
    const qreal height = metrics.boundingRect(QRectF(0, 0, textRect.width(), 1e6), flags, text).height();
    painter.save();
    // Intersecting keeps a clip the caller has already set, rather than replacing it.
    painter.setClipRect(textRect, Qt::IntersectClip);
    painter.setFont(font);
    painter.setPen(color);
    // In a strip 18 high with an offset of -2, text 14 high starts at the strip's top edge: (18 -
    // 14) / 2 - 2 = 0. Text 28 high starts 7 above it, and the clip cuts what lies outside.
    const QRectF block(textRect.left(), textRect.top() + (textRect.height() - height) * 0.5 + offset,
                       textRect.width(), height);
    painter.drawText(block, flags, text);
    painter.restore();
}

void fill(QPainter& painter, QPainterPath path, const QColor& color, Qt::FillRule rule = Qt::OddEvenFill) {
    // The path is taken by value, so setting the rule here leaves the caller's path unchanged.
    path.setFillRule(rule);
    painter.fillPath(path, color);
}

/// Fills the path and traces it with the thinnest line, which firms up small glyphs.
void fillAndHairline(QPainter& painter, QPainterPath path, const QColor& color) {
    fill(painter, path, color);
    // A pen of width 0 is cosmetic: it stays one device pixel wide whatever the painter's scale.
    QPen pen(color, 0);
    pen.setMiterLimit(1);
    painter.strokePath(path, pen);
}

// ---------------------------------------------------------------------------------------
// Toolbar icons, in points inside their group (origin top left).

QPainterPath addFilesIcon() {
    // A page 16 by 20 with its top right corner cut off and its other corners rounded by 2. The
    // fold and the plus added after it lie inside the page and become holes; they must stay apart,
    // since an overlap between them would be painted again.
    QPainterPath p;
    p.moveTo(2, 0);
    p.lineTo(10, 0);
    p.lineTo(16, 6);
    p.lineTo(16, 18);
    roundTo(p, {16, 20}, {14, 20});
    p.lineTo(2, 20);
    roundTo(p, {0, 20}, {0, 18});
    p.lineTo(0, 2);
    roundTo(p, {0, 0}, {2, 0});
    p.closeSubpath();
    addPolygon(p, {{9, 1.5}, {14.5, 7}, {9, 7}});
    addPolygon(p, {{7, 9},
                   {9, 9},
                   {9, 12},
                   {12, 12},
                   {12, 14},
                   {9, 14},
                   {9, 17},
                   {7, 17},
                   {7, 14},
                   {4, 14},
                   {4, 12},
                   {7, 12}});
    return p;
}

QPainterPath deleteFilesIcon() {
    QPainterPath p;
    // The lid, with its raised handle, ends at y = 3.33 and the bin starts at 4.44, so a gap of
    // 1.11 separates the two outlines. The bin's lower corners alone are rounded.
    addPolygon(p, {{0, 1.11},
                   {3.89, 1.11},
                   {5, 0},
                   {10.56, 0},
                   {11.67, 1.11},
                   {15.56, 1.11},
                   {15.56, 3.33},
                   {0, 3.33}});
    p.moveTo(1.11, 4.44);
    p.lineTo(14.44, 4.44);
    p.lineTo(14.44, 17.78);
    roundTo(p, {14.44, 20}, {12.22, 20});
    p.lineTo(3.33, 20);
    roundTo(p, {1.11, 20}, {1.11, 17.78});
    p.closeSubpath();
    return p;
}

/// An L-shaped back window: upright at the left, foot at the bottom, outer corner rounded.
void addBackWindow(QPainterPath& p, qreal left, qreal top) {
    p.moveTo(left, top);
    p.lineTo(left + 2, top);
    p.lineTo(left + 2, top + 7);
    p.lineTo(left + 11, top + 7);
    p.lineTo(left + 11, top + 9);
    p.lineTo(left + 2, top + 9);
    // The path stands at (left + 2, top + 9) here, so the outer corner gets a radius of 2, the
    // same as the thickness of the upright and the foot.
    roundTo(p, {left, top + 9}, {left, top + 7});
    p.closeSubpath();
}

QPainterPath extractAllIcon() {
    // The rectangle cut out of the front window leaves a frame with a thicker title bar: 4 at the
    // top, 2 on the other sides.
    QPainterPath p = roundedRect({8, 0, 12, 10}, 2, 2);
    p.addRect(QRectF(QPointF(10, 4), QPointF(18, 8)));
    // The two back windows step 4 to the left and 4 down from one another, and each leaves a gap
    // of 2 to the window in front. Were they to overlap, the odd-even fill would blank the shared
    // area.
    addBackWindow(p, 4, 5);
    addBackWindow(p, 0, 9);
    return p;
}

QPainterPath extractSelectedIcon() {
    QPainterPath p;
    p.moveTo(3, 0);
    p.lineTo(15, 0);
    p.cubicTo(16.16, 0.54, 17.55, 2.22, 18, 3.5);
    p.lineTo(18, 16);
    roundTo(p, {18, 18}, {16, 18});
    p.lineTo(2, 18);
    roundTo(p, {0, 18}, {0, 16});
    p.lineTo(0, 3.5);
    p.cubicTo(0.45, 2.22, 1.84, 0.54, 3, 0);
    p.closeSubpath();
    // Both shapes are holes in the box: a slit that marks the edge of the lid, and an arrow that
    // points up with its tip at (9, 6.5).
    addPolygon(p, {{2.94, 1}, {14.94, 1}, {15.87, 2}, {2.12, 2}});
    addPolygon(p, {{9, 6.5}, {14.5, 12}, {11, 12}, {11, 14}, {7, 14}, {7, 12}, {3.5, 12}});
    return p;
}

QPainterPath moreToolsIcon() {
    QPainterPath p;
    // Three columns of 5.88 and two rows of about 7.06 with gaps of 1.18 between them, which fill
    // the 20 by 15.29 the placement table gives for this icon.
    for (const qreal x : {0.0, 7.06, 14.12}) {
        p.addRect(QRectF(x, 0, 5.88, 7.06));
        p.addRect(QRectF(QPointF(x, 8.24), QPointF(x + 5.88, 15.29)));
    }
    return p;
}

QPainterPath feedbackIcon() {
    QPainterPath p;
    p.moveTo(0.01, 2);
    roundTo(p, {0, 0}, {2, 0});
    p.lineTo(18, 0);
    roundTo(p, {20, 0}, {20, 2});
    p.lineTo(20, 14);
    roundTo(p, {20, 16}, {18, 16});
    p.lineTo(4, 16);
    // The bubble's tail: the outline leaves the bottom edge at x = 4, runs to the point (0, 20),
    // and closing the path draws the left side back up to the start.
    p.lineTo(0, 20);
    p.closeSubpath();
    // The bar and the dot of an exclamation mark, both cut out of the bubble.
    p.addRect(QRectF(9, 4, 2, 4));
    p.addRect(QRectF(9, 10, 2, 2));
    return p;
}

QPainterPath passwordIcon() {
    QPainterPath p;
    const qreal r = 1.9;
    p.moveTo(0, 6.67 + r);
    roundTo(p, {0, 6.67}, {r, 6.67});
    p.lineTo(2.86, 6.67);
    p.lineTo(2.86, 4.76);
    // Qt measures angles counterclockwise from three o'clock, so starting at 180 and sweeping by
    // -180 goes over the top from left to right. The arc's ends, x = 2.86 and 12.38 at y = 4.76,
    // meet the uprights on both sides, so no extra line appears.
    p.arcTo(QRectF(7.62 - 4.76, 0, 9.52, 9.52), 180, -180);
    p.lineTo(12.38, 6.67);
    p.lineTo(15.24 - r, 6.67);
    roundTo(p, {15.24, 6.67}, {15.24, 6.67 + r});
    p.lineTo(15.24, 20 - r);
    roundTo(p, {15.24, 20}, {15.24 - r, 20});
    p.lineTo(r, 20);
    roundTo(p, {0, 20}, {0, 20 - r});
    p.closeSubpath();
    // The shackle's opening and the keyhole.
    p.moveTo(4.67, 6.67);
    // The opening repeats the outer arc about the same centre with radius 2.95 in place of 4.76,
    // which leaves a shackle 1.81 thick. It ends at y = 6.67, level with the top of the lock's
    // body.
    p.lineTo(4.67, 4.76);
    p.arcTo(QRectF(7.62 - 2.95, 4.76 - 2.95, 5.9, 5.9), 180, -180);
    p.lineTo(10.57, 6.67);
    p.closeSubpath();
    addEllipse(p, {7.62, 13.33}, 1.905, 1.905);
    return p;
}

QPainterPath settingsIcon() {
    // One tooth pointing up, as (across, outward) from the centre; the others are turned by
    // 60 degrees each. Between teeth the body bulges to 7.71 from the centre.
    struct Local {
        qreal across, out;
    };
    const std::array<Local, 6> tooth{
        {{-2.95, 6.93}, {-2.56, 9.57}, {-2.06, 10}, {2.06, 10}, {2.56, 9.57}, {2.95, 6.93}}};
    const QPointF centre(10, 10);
    // Turns a point of the upright tooth clockwise about the centre; outward is negative y at 0
    // degrees because y grows downwards. The point (0, 10) lands on (10, 0) at 0 degrees and on
    // (20, 10) at 90.
    auto at = [&](qreal degrees, Local l) {
        const qreal a = qDegreesToRadians(degrees);
        const QPointF right(std::cos(a), std::sin(a));
        const QPointF outward(std::sin(a), -std::cos(a));
        return centre + right * l.across + outward * l.out;
    };
    QPainterPath p;
    for (int i = 0; i < 6; ++i) {
        const qreal angle = i * 60.0;
        const QPointF base = at(angle, tooth[0]);
        // The first tooth has no bulge before it, since there is nothing yet to join it to; the
        // curve after the loop supplies it.
        if (i == 0)
            p.moveTo(base);
        else
            p.quadTo(at(angle - 30, {0, 7.945}), base);
        p.lineTo(at(angle, tooth[1]));
        // The tooth's upper corners are softened by a curve whose control point lies on the
        // tooth's top line, just beyond the flat part.
        p.quadTo(at(angle, {-2.496, 10}), at(angle, tooth[2]));
        p.lineTo(at(angle, tooth[3]));
        p.quadTo(at(angle, {2.496, 10}), at(angle, tooth[4]));
        p.lineTo(at(angle, tooth[5]));
    }
    // The last bulge, from the sixth tooth at 300 degrees back to the first, with its control
    // point midway at 330. A quadratic curve passes halfway between its chord and its control
    // point: the tooth bases lie 7.48 out along that direction, so a control at 7.945 gives the
    // 7.71.
    p.quadTo(at(330, {0, 7.945}), at(0, tooth[0]));
    p.closeSubpath();
    // The hole for the axle; it is cut out because it lies wholly inside the gear.
    addEllipse(p, centre, 3.86, 3.75);
    return p;
}

QPainterPath tipsIcon() {
    QPainterPath p;
    p.moveTo(7.33, 14.8);
    // Sweeps 300 degrees clockwise over the top, from the lower left to the lower right. With
    // radius 5.5 around (10.08, 10.04), the arc starts at (7.33, 14.8), where the path already
    // stands, and ends at x = 12.83, so the 60 degrees left open become a neck 5.5 wide.
    p.arcTo(QRectF(10.08 - 5.5, 10.04 - 5.5, 11, 11), 240, -300);
    p.lineTo(12.83, 19.2);
    p.lineTo(7.33, 19.2);
    p.closeSubpath();
    // Five rays around the bulb: top, left, right and two slanted ones. They lie clear of the bulb
    // and of each other, so they are painted as solid shapes.
    p.addRect(QRectF(QPointF(9.17, 0), QPointF(11, 2.7)));
    p.addRect(QRectF(QPointF(0, 9.12), QPointF(2.75, 10.95)));
    p.addRect(QRectF(QPointF(17.42, 9.12), QPointF(20.17, 10.95)));
    addPolygon(p, {{2.35, 3.58}, {3.64, 2.28}, {5.28, 3.93}, {4, 5.22}});
    addPolygon(p, {{14.9, 3.94}, {16.54, 2.29}, {17.83, 3.58}, {16.19, 5.23}});
    return p;
}

struct ToolbarMember {
    // The icon measures gw by gh and its top is t below the frame's. Its left edge is floor((width
    // - gw) * fx + ax) + bx: fx is the share of the free width that goes to the left, ax shifts
    // the value before rounding down and bx after it.
    qreal gw, gh, fx, ax, bx, t;
    qreal cornerFraction; // horizontal corner radius as a fraction of the width
    bool wholeStripWidth; // the label strip's width rounded to whole points
    QPainterPath (*icon)();
};

const ToolbarMember& member(QNPCComponents::ToolbarIcon icon) {
    using I = QNPCComponents::ToolbarIcon;
    // Indexed by the enum's value, so the rows must stand in the order of the ToolbarIcon members.
    static const ToolbarMember members[] = {
        /* addFiles */ {16, 20, 0.49038, 0, 0.5, 5, 0.07937, false, addFilesIcon},
        /* deleteFiles */ {15.56, 20, 0.49576, 0.5, 0, 6, 0.07937, false, deleteFilesIcon},
        /* extractAll */ {20, 18, 0.5, 0.5, 0, 8, 0.07937, false, extractAllIcon},
        /* extractSelected */ {18, 18, 0.50794, 0.5, 0, 8, 0.05814, false, extractSelectedIcon},
        /* moreTools */ {20, 15.29, 0.48958, 0, 0.5, 10, 0.07937, false, moreToolsIcon},
        /* feedback */ {20, 20, 0.48958, 0, 0.5, 9, 0.07937, false, feedbackIcon},
        /* password */ {15.24, 20, 0.49278, 0.5, 0, 5, 0.07937, false, passwordIcon},
        /* settings */ {20, 20, 0.48958, 0, 0.5, 6, 0.07937, false, settingsIcon},
        /* tips */ {20.17, 19.2, 0.48955, 0.08, 0.42, 6.42, 0.07937, true, tipsIcon},
    };
    // Fails the build when a member is added or removed ahead of tips, but two members that swap
    // places go unnoticed here.
    static_assert(int(I::tips) == 8);
    return members[int(icon)];
}

void drawToolbarButton(QPainter& painter, QNPCComponents::ToolbarIcon icon, const QRectF& frame,
                       const QColor& bgNormal, const QColor& bgHighlighted, const QColor& iconColor,
                       const QColor& titleColor, bool highlighted, const QString& text) {
    const QNPCComponents::ToolbarLayout layout = QNPCComponents::toolbarLayout(icon, frame);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The corner radii grow with the frame, one with its width and the other with its height,
    // while the icon and the height of the label strip stay fixed.
    fill(painter, roundedRect(frame, layout.cornerRadius.width(), layout.cornerRadius.height()),
         highlighted ? bgHighlighted : bgNormal);
    drawLabel(painter, layout.labelStrip, text, controls::labelFont(controls::labelFontSize()), titleColor,
              Qt::AlignHCenter, -2);
    // The icon comes last, so where it reaches into the label strip it covers the label.
    fill(painter, member(icon).icon().translated(layout.iconGroup.topLeft()), iconColor);
    painter.restore();
}

// ---------------------------------------------------------------------------------------
// Fixed canvases.

/// Saves the painter, maps the canvas onto `frame` and restores it when done.
class CanvasScope {
public:
    CanvasScope(QPainter& painter, const QRectF& frame, QNPCComponents::ResizingBehavior resizing,
                qreal width, qreal height)
        : m_painter(painter) {
        m_painter.save();
        m_painter.setRenderHint(QPainter::Antialiasing);
        // With a zero frame at the origin, apply() returns the canvas unchanged and the drawing
        // comes out at its own size.
        const QRectF fitted = QNPCComponents::apply(resizing, QRectF(0, 0, width, height), frame);
        // Translating before scaling keeps the offset in the frame's units and puts the canvas
        // origin at the fitted top left corner; the other way round, the offset would be scaled
        // too.
        m_painter.translate(fitted.topLeft());
        m_painter.scale(fitted.width() / width, fitted.height() / height);
    }
    ~CanvasScope() { m_painter.restore(); }
    // A copy would restore the painter a second time for a single save, so copying is ruled out.
    CanvasScope(const CanvasScope&) = delete;
    CanvasScope& operator=(const CanvasScope&) = delete;

private:
    QPainter& m_painter;
};

/// The archive box of the footer buttons, 15 x 15 with its left edge at `l`, and an arrow
/// inside its opening.
QPainterPath archiveBox(qreal l, std::initializer_list<QPointF> arrow) {
    // The box is laid out from l, but the arrow comes in canvas coordinates and does not move with
    // it, so a caller that changes l must shift the arrow's points as well.
    QPainterPath p;
    p.moveTo(l + 2.5, 9);
    p.lineTo(l + 12.5, 9);
    p.lineTo(l + 14.4, 10.86);
    p.quadTo(l + 15, 11.4, l + 15, 11.92);
    p.lineTo(l + 15, 22.33);
    roundTo(p, {l + 15, 24}, {l + 13.33, 24});
    p.lineTo(l + 1.67, 24);
    roundTo(p, {l, 24}, {l, 22.33});
    p.lineTo(l, 11.92);
    p.quadTo(l, 11.4, l + 0.6, 10.86);
    p.closeSubpath();
    // A thin slit under the lid, cut out of the box.
    addPolygon(p, {{l + 2.7, 10.67}, {l + 12.3, 10.67}, {l + 12.98, 11.5}, {l + 2.02, 11.5}});
    // The opening is a hole in the box and the arrow lies inside that hole, so the odd-even fill
    // paints the arrow again in the box's colour. An arrow reaching past the opening would be cut
    // out of the frame there.
    p.addRect(QRectF(QPointF(l + 1.67, 13.17), QPointF(l + 13.33, 22.33)));
    addPolygon(p, arrow);
    return p;
}

void drawSheetButton(QPainter& painter, const QRectF& frame, QNPCComponents::ResizingBehavior resizing,
                     const QColor& background, qreal textTop, const QString& text) {
    // The label spans the canvas's full width and its strip is 20 high; textTop lets the two sheet
    // buttons set their text at slightly different heights.
    CanvasScope canvas(painter, frame, resizing, 140, 35);
    fill(painter, roundedRect({0, 0, 140, 35}, 3, 3), background);
    drawLabel(painter, {0, textTop, 140, 20}, text, controls::labelFont(12), kWhite, Qt::AlignHCenter, -1.5);
}

// ---------------------------------------------------------------------------------------
// Row icons.

struct RowPlacement {
    // The same placing rule as for the toolbar icons, here for both axes: gw and gh are the icon's
    // size, fx, ax and bx place its left edge, and fy, ay and by its top.
    qreal gw, gh, fx, ax, bx, fy, ay, by;
};

const RowPlacement& placement(QNPCComponents::RowIcon icon) {
    // Indexed by the enum's value, so the rows must keep the order of the RowIcon members.
    static const RowPlacement placements[] = {
        /* previewArchive */ {18.95, 18.95, 0.49747, 0.25, 0.25, 0.50681, -0.18, 0.68},
        /* revealCompressedFile */ {23.5, 32, 0.50239, 0, 0.5, 0.7, 0.5, 0},
        /* revealExtracted */ {20, 20, 0.5, 0.5, 0, 0.5, 0.5, 0},
        /* errorFile */ {20, 20, 0.5, 0.5, 0, 0.5, 0.5, 0},
        /* pendingOperation */ {21.67, 21.67, 0.5, 0.33, 0.17, 0.5, 0.33, 0.17},
    };
    return placements[int(icon)];
}

/// The circled right arrow of the two reveal icons; `dx` moves it inside its group.
void drawCircledArrow(QPainter& painter, const QPointF& origin, qreal dx, const QColor& tint) {
    // The stroke is centred on the circle, so the ring reaches 1.1 outside the 20 by 20 square.
    // The pen and brush stay changed on return, which is why the callers save and restore the
    // painter around the call.
    QPen ring(tint, 2.2);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(origin.x() + dx, origin.y(), 20, 20));
    QPainterPath arrow;
    // Points right with its tip at (15, 10), centred vertically in the ring.
    addPolygon(arrow, {{15, 10}, {10, 15}, {10, 12}, {6, 12}, {6, 8}, {10, 8}, {10, 5}});
    fill(painter, arrow.translated(origin + QPointF(dx, 0)), tint);
}

} // namespace

// ---------------------------------------------------------------------------------------

std::optional<QNPCComponents::ResizingBehavior> QNPCComponents::resizingBehavior(int rawValue) {
    // Keeps a number outside the four behaviours from being cast to the enum, which apply() would
    // then match to no case.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return ResizingBehavior(rawValue);
}

QRectF QNPCComponents::apply(ResizingBehavior behavior, const QRectF& rect, const QRectF& target) {
    // A zero target at the origin means no fitting: the rectangle comes back as it is, like one
    // that already equals the target.
    if (rect == target || target == QRectF(0, 0, 0, 0))
        return rect;
    // The rectangle's width and height are divisors, so neither may be 0.
    qreal sx = std::abs(target.width() / rect.width());
    qreal sy = std::abs(target.height() / rect.height());
    switch (behavior) {
    // For a 350 by 260 canvas in a frame of 700 by 400 the scales are 2 and 1.54. Fitting takes
    // the smaller and gives about 538 by 400, leaving 81 free at both sides; filling takes the
    // larger and gives 700 by 520.
    case ResizingBehavior::aspectFit:
        sx = sy = std::min(sx, sy);
        break;
    case ResizingBehavior::aspectFill:
        sx = sy = std::max(sx, sy);
        break;
    case ResizingBehavior::stretch:
        break;
    case ResizingBehavior::center:
        sx = sy = 1;
        break;
    }
    // A rectangle given with negative sizes is turned the right way round first, so the result has
    // positive ones.
    const QRectF standard = rect.normalized();
    const qreal width = standard.width() * sx;
    const qreal height = standard.height() * sy;
    // Centred on both axes. When the result is larger than the target the offset is negative, so
    // it overhangs equally: 520 in a height of 400 starts 60 above the target.
    return {target.left() + (target.width() - width) * 0.5, target.top() + (target.height() - height) * 0.5,
            width, height};
}

QNPCComponents::ToolbarLayout QNPCComponents::toolbarLayout(ToolbarIcon icon, const QRectF& frame) {
    const ToolbarMember& m = member(icon);
    const qreal w = frame.width();
    const qreal h = frame.height();
    // Rounds to the nearest whole point with halves going up: 60.4 gives 60 and 60.5 gives 61.
    const qreal stripWidth = m.wholeStripWidth ? std::floor(w - 0.5) + 1 : w;
    ToolbarLayout layout;
    // For addFiles in a frame of 100 by 72 at the origin, the corners are 7.94 by 8, the strip
    // runs from y = 54 to 72, and the icon's left edge is floor(84 * 0.49038) + 0.5 = 41.5.
    layout.cornerRadius = {m.cornerFraction * w, 0.11111 * h};
    layout.labelStrip = {frame.left(), frame.top() + h - 18, stripWidth, 18};
    layout.iconGroup = {frame.left() + std::floor((w - m.gw) * m.fx + m.ax) + m.bx, frame.top() + m.t, m.gw,
                        m.gh};
    return layout;
}

QRectF QNPCComponents::rowIconGroup(RowIcon icon, const QRectF& frame) {
    const RowPlacement& p = placement(icon);
    // With a factor and a shift of 0.5 this centres the icon to a whole point: errorFile, 20 wide
    // in a frame of 25, starts at floor(5 * 0.5 + 0.5) = 3.
    return {frame.left() + std::floor((frame.width() - p.gw) * p.fx + p.ax) + p.bx,
            frame.top() + std::floor((frame.height() - p.gh) * p.fy + p.ay) + p.by, p.gw, p.gh};
}

void QNPCComponents::drawAddFiles(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                  const QColor& bgHighlighted, const QColor& titleColor, bool highlighted,
                                  const QString& addText) {
    // Adding and both kinds of extraction use the fixed green and deleting the fixed red; the
    // other toolbar buttons take the icon's tint from the caller.
    drawToolbarButton(painter, ToolbarIcon::addFiles, frame, bgNormal, bgHighlighted, kGreen, titleColor,
                      highlighted, addText);
}

void QNPCComponents::drawDeleteFiles(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                     const QColor& bgHighlighted, const QColor& titleColor, bool highlighted,
                                     const QString& deleteText) {
    drawToolbarButton(painter, ToolbarIcon::deleteFiles, frame, bgNormal, bgHighlighted, kRed, titleColor,
                      highlighted, deleteText);
}

void QNPCComponents::drawExtractAll(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                    const QColor& bgHighlighted, const QColor& titleColor, bool highlighted,
                                    const QString& extractAllText) {
    drawToolbarButton(painter, ToolbarIcon::extractAll, frame, bgNormal, bgHighlighted, kGreen, titleColor,
                      highlighted, extractAllText);
}

void QNPCComponents::drawExtractSelected(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                         const QColor& bgHighlighted, const QColor& titleColor,
                                         bool highlighted, const QString& extractSelectedText) {
    drawToolbarButton(painter, ToolbarIcon::extractSelected, frame, bgNormal, bgHighlighted, kGreen,
                      titleColor, highlighted, extractSelectedText);
}

void QNPCComponents::drawMoreTools(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                   const QColor& bgHighlighted, const QColor& tintColor,
                                   const QColor& titleColor, bool highlighted, const QString& moreToolText) {
    drawToolbarButton(painter, ToolbarIcon::moreTools, frame, bgNormal, bgHighlighted, tintColor, titleColor,
                      highlighted, moreToolText);
}

void QNPCComponents::drawFeedback(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                  const QColor& bgHighlighted, const QColor& tintColor,
                                  const QColor& titleColor, bool highlighted, const QString& feedbackText) {
    drawToolbarButton(painter, ToolbarIcon::feedback, frame, bgNormal, bgHighlighted, tintColor, titleColor,
                      highlighted, feedbackText);
}

void QNPCComponents::drawPassword(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                  const QColor& bgHighlighted, const QColor& tintColor,
                                  const QColor& titleColor, bool highlighted, const QString& passwordText) {
    drawToolbarButton(painter, ToolbarIcon::password, frame, bgNormal, bgHighlighted, tintColor, titleColor,
                      highlighted, passwordText);
}

void QNPCComponents::drawSettings(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                                  const QColor& bgHighlighted, const QColor& tintColor,
                                  const QColor& titleColor, bool highlighted, const QString& settingsText) {
    drawToolbarButton(painter, ToolbarIcon::settings, frame, bgNormal, bgHighlighted, tintColor, titleColor,
                      highlighted, settingsText);
}

void QNPCComponents::drawTips(QPainter& painter, const QRectF& frame, const QColor& bgNormal,
                              const QColor& bgHighlighted, const QColor& tintColor, const QColor& titleColor,
                              bool highlighted, const QString& tipsText) {
    drawToolbarButton(painter, ToolbarIcon::tips, frame, bgNormal, bgHighlighted, tintColor, titleColor,
                      highlighted, tipsText);
}

void QNPCComponents::drawCompressButton(QPainter& painter, const QRectF& frame, ResizingBehavior resizing,
                                        const QString& compressText) {
    CanvasScope canvas(painter, frame, resizing, 142, 35);
    fill(painter, roundedRect({0, 0, 142, 35}, 3, 3), kGreen);
    // Left aligned from 4.14 right of the box's edge at 48.97, so a longer label grows to the
    // right until it wraps at the canvas edge: 53.11 + 88.89 = 142.
    drawLabel(painter, {53.11, 5.83, 88.89, 23}, compressText,
              controls::labelFont(controls::systemFontSize()), kWhite, Qt::AlignLeft, -2.5);
    // The arrow points down into the box; the extract button's points up out of it.
    fill(painter,
         archiveBox(33.97, {{40.26, 14.83},
                            {42.68, 14.83},
                            {42.68, 17.33},
                            {44.8, 17.33},
                            {41.47, 20.67},
                            {38.13, 17.33},
                            {40.26, 17.33}}),
         kIconGrey);
}

void QNPCComponents::drawExtractButton(QPainter& painter, const QRectF& frame, ResizingBehavior resizing,
                                       const QString& extractText) {
    CanvasScope canvas(painter, frame, resizing, 142, 35);
    fill(painter, roundedRect({0, 0, 142, 35}, 3, 3), kGreen);
    fill(painter,
         archiveBox(41, {{48.5, 14.83},
                         {51.83, 18.17},
                         {49.71, 18.17},
                         {49.71, 20.67},
                         {47.29, 20.67},
                         {47.29, 18.17},
                         {45.17, 18.17}}),
         kIconGrey);
    // This box starts further right than the compress button's, at 41, and ends at 56; the label
    // follows 5.7 after it and may run to x = 141.
    drawLabel(painter, {61.7, 5.83, 79.3, 23}, extractText, controls::labelFont(controls::systemFontSize()),
              kWhite, Qt::AlignLeft, -2.5);
}

void QNPCComponents::drawSecureExtractButton(QPainter& painter, const QRectF& frame,
                                             ResizingBehavior resizing, const QString& securityExtractText) {
    drawSheetButton(painter, frame, resizing, kGreen, 8, securityExtractText);
}

void QNPCComponents::drawCancelSecureExtractButton(QPainter& painter, const QRectF& frame,
                                                   ResizingBehavior resizing,
                                                   const QString& cancelSecureExtractText) {
    drawSheetButton(painter, frame, resizing, kSlate, 9, cancelSecureExtractText);
}

void QNPCComponents::drawDropAcceptView(QPainter& painter, const QRectF& frame, ResizingBehavior resizing,
                                        const QColor& titleColor, bool highlighted,
                                        const QString& dropInstructionText) {
    CanvasScope canvas(painter, frame, resizing, 350, 260);
    // Highlighting changes the border alone; the glyph and the text keep their colours.
    QPen border(highlighted ? kGreen30 : kSlate30, 2);
    border.setDashPattern({5, 5}); // in line widths: 10 on, 10 off
    // The pen's default square cap would add half the line width to both ends of a dash, making it
    // 12 on and 8 off.
    border.setCapStyle(Qt::FlatCap);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the 2 point line, so the stroke runs from 0 to 2 and stays wholly inside the
    // canvas.
    painter.drawRect(QRectF(1, 1, 348, 258));

    QPainterPath glyph;
    addPolygon(glyph, {{173.04, 99.17},
                       {177.2, 99.17},
                       {177.2, 117.92},
                       {195.83, 117.92},
                       {195.83, 122.01},
                       {177.2, 122.01},
                       {177.2, 140.99},
                       {173.04, 140.99},
                       {173.04, 122.01},
                       {154.17, 122.01},
                       {154.17, 117.92},
                       {173.04, 117.92}});
    // The two circles leave a ring 4.17 thick. The plus lies inside the inner circle and so within
    // three outlines, which makes the odd-even fill paint it.
    addEllipse(glyph, {175, 120}, 37.5, 37.5);
    addEllipse(glyph, {175, 120}, 33.33, 33.33);
    fill(painter, glyph, kSlate);
    drawLabel(painter, {0, 167, 350, 25}, dropInstructionText, controls::labelFont(15), titleColor,
              Qt::AlignHCenter, -2);
}

void QNPCComponents::drawPreviewArchiveAction(QPainter& painter, const QRectF& frame,
                                              const QColor& actionButtonTint) {
    const QPointF o = rowIconGroup(RowIcon::previewArchive, frame).topLeft();
    const QPointF centre(7.04, 7.04);
    QPainterPath lens;
    lens.addEllipse(centre, 7.04, 7.04);
    // The handle: a bar 2.29 wide from inside the rim to the group's corner, cut square.
    const QPointF along(M_SQRT1_2, M_SQRT1_2);
    // Half the bar's width, 1.145, at right angles to the handle's direction.
    const QPointF across(-M_SQRT1_2 * 1.145, M_SQRT1_2 * 1.145);
    // The handle starts 5.5 from the centre, between the hole's radius of 4.88 and the rim's 7.04,
    // so it joins the rim without poking into the glass.
    const QPointF root = centre + along * 5.5;
    QPainterPath handle;
    addPolygon(handle, {root + across, root - across, {18.95, 17.33}, {17.33, 18.95}});
    // Merged into one outline first, since the part where the lens and the handle overlap would
    // otherwise be left blank by the odd-even fill. The glass is added after the union, so that it
    // stays a hole.
    QPainterPath path = lens.united(handle);
    addEllipse(path, centre, 4.88, 4.88);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fillAndHairline(painter, path.translated(o), actionButtonTint);
    painter.restore();
}

void QNPCComponents::drawRealCompressedFileAction(QPainter& painter, const QRectF& frame,
                                                  const QColor& actionButtonTint) {
    const QPointF o = rowIconGroup(RowIcon::revealCompressedFile, frame).topLeft();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    drawCircledArrow(painter, o, 1.5, actionButtonTint);
    // Letters 8 high drawn as outlines, N and E as plain polygons, so the word needs no font. They
    // start at y = 24, clear of the ring, whose stroke ends at 21.1.
    QPainterPath word;
    addPolygon(word, {{0, 32},
                      {0, 24},
                      {1.73, 24},
                      {5.18, 29.5},
                      {5.18, 24},
                      {6.91, 24},
                      {6.91, 32},
                      {5.18, 32},
                      {1.73, 26.5},
                      {1.73, 32}});
    addPolygon(word, {{8.29, 24},
                      {13.82, 24},
                      {13.82, 25.7},
                      {10.37, 25.7},
                      {10.37, 27.15},
                      {13.4, 27.15},
                      {13.4, 28.85},
                      {10.37, 28.85},
                      {10.37, 30.3},
                      {13.82, 30.3},
                      {13.82, 32},
                      {8.29, 32}});
    // The W is traced by hand because its two lower corners are rounded by 1, which addPolygon()
    // cannot do.
    word.moveTo(15.21, 24);
    for (const QPointF pt : {QPointF(16.93, 24), QPointF(16.93, 30), QPointF(18.5, 30), QPointF(18.5, 25.32),
                             QPointF(20.21, 25.32), QPointF(20.21, 30), QPointF(21.78, 30),
                             QPointF(21.78, 24), QPointF(23.5, 24), QPointF(23.5, 31)})
        word.lineTo(pt);
    roundTo(word, {23.5, 32}, {22.5, 32});
    word.lineTo(16.21, 32);
    roundTo(word, {15.21, 32}, {15.21, 31});
    word.closeSubpath();
    fillAndHairline(painter, word.translated(o), actionButtonTint);
    painter.restore();
}

void QNPCComponents::drawReavalExtractedAction(QPainter& painter, const QRectF& frame,
                                               const QColor& actionButtonTint) {
    const QPointF o = rowIconGroup(RowIcon::revealExtracted, frame).topLeft();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // No shift is needed, as this icon's group is exactly as wide as the circle.
    drawCircledArrow(painter, o, 0, actionButtonTint);
    painter.restore();
}

void QNPCComponents::drawErrorFileAction(QPainter& painter, const QRectF& frame) {
    const QPointF o = rowIconGroup(RowIcon::errorFile, frame).topLeft();
    QPainterPath p;
    // The dot and bar of an exclamation mark. They lie inside both circles added below, so they
    // are painted solid within a ring 2 thick.
    p.addRect(QRectF(QPointF(9, 13), QPointF(11, 15)));
    p.addRect(QRectF(QPointF(9, 5), QPointF(11, 11)));
    addEllipse(p, {10, 10}, 10, 10);
    addEllipse(p, {10, 10}, 8, 8);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fill(painter, p.translated(o), kRed);
    painter.restore();
}

void QNPCComponents::drawPendingOperationAction(QPainter& painter, const QRectF& frame) {
    const QPointF o = rowIconGroup(RowIcon::pendingOperation, frame).topLeft();
    const qreal c = 21.67 / 2;
    QPainterPath p;
    // A clock face: the circles leave a rim 2.17 thick, and the hands, one outline bent near the
    // centre, are painted because they lie inside both.
    addEllipse(p, {c, c}, c, c);
    addEllipse(p, {c, c}, 17.33 / 2, 17.33 / 2);
    addPolygon(p, {{11.38, 5.42}, {11.38, 11.1}, {16.25, 14}, {15.44, 15.33}, {9.75, 11.92}, {9.75, 5.42}});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    fill(painter, p.translated(o), kPendingAmber);
    painter.restore();
}
