/*
 * Checks the geometry and the painted pixels of toolbar, canvas and row-icon drawings. The layout
 * tests call geometry functions directly and compare the results with tables of cases; the drawing
 * tests pass a drawing function to paint() and read single pixels of the image it hands back. The
 * shared colours are distinct, so one pixel can tell background, highlight and icon apart. The
 * last test instead runs its drawings one after another on a single painter, to see that none
 * leaves the painter's state changed.
 */
#include "app/Controls/QNPCComponents.h"

#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

using RB = QNPCComponents::ResizingBehavior;
using TI = QNPCComponents::ToolbarIcon;
using RI = QNPCComponents::RowIcon;

namespace {

/// Paints one drawing into a transparent image of the frame's size at the given scale.
QImage paint(QSizeF size, const std::function<void(QPainter&, const QRectF&)>& draw, qreal scale = 1) {
    // The image is measured in device pixels but the drawing gets its frame in points: {41, 41} at
    // scale 2 makes an 82 by 82 image and still a 41 by 41 frame. The ratio has to be set before
    // the painter starts, or the drawing would fill only the top left quarter.
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, and the tests that expect alpha 0 rely on untouched
    // pixels being transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter, QRectF(QPointF(0, 0), size));
    return image;
}

// The coordinates are device pixels, because QImage::pixel takes no account of the device pixel
// ratio; at scale 2 the point x = 11 is pixel 22.
int alphaAt(const QImage& image, int x, int y) {
    return qAlpha(image.pixel(x, y));
}

const QColor kNormal(255, 255, 255);
const QColor kHighlighted(200, 200, 200);
const QColor kTint(40, 40, 40);
// QColor keeps 16 bits per channel, so a pixel read back with 8 need not equal this colour as a
// QColor. The tests compare rgb() on both sides instead, here 102, 187, 106.
const QColor kGreen = QColor::fromRgbF(0.400f, 0.733f, 0.416f);

void expectNear(const QRectF& actual, const QRectF& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-6);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-6);
}

} // namespace

TEST(ResizingBehavior, FitsTheCanvasCentredInTheTarget) {
    const QRectF canvas(0, 0, 142, 35);
    struct Case {
        RB behavior;
        QRectF target, expected;
    };
    // The first target is 284 / 142 = 2 times as wide as the canvas and 35 / 35 = 1 times as high.
    // aspectFit takes the smaller factor and lands at x = 10 + (284 - 142) / 2 = 81; aspectFill
    // takes the larger and overhangs the target, at y = 20 + (35 - 70) / 2 = 2.5. center keeps the
    // canvas size, and stretch uses both factors.
    const Case cases[] = {
        {RB::aspectFit, {10, 20, 284, 35}, {81, 20, 142, 35}},
        {RB::center, {10, 20, 284, 35}, {81, 20, 142, 35}},
        {RB::aspectFill, {10, 20, 284, 35}, {10, 2.5, 284, 70}},
        {RB::stretch, {10, 20, 284, 35}, {10, 20, 284, 35}},
        {RB::aspectFit, {0, 0, 71, 70}, {0, 26.25, 71, 17.5}},
        {RB::aspectFill, {0, 0, 71, 70}, {-106.5, 0, 284, 70}},
        {RB::stretch, {0, 0, 71, 70}, {0, 0, 71, 70}},
        {RB::center, {0, 0, 71, 70}, {-35.5, 17.5, 142, 35}},
        // The canvas itself and the zero target leave the canvas as it is.
        {RB::aspectFill, canvas, canvas},
        {RB::stretch, {0, 0, 0, 0}, canvas},
        // A negative extent scales by its size, never mirrors.
        {RB::stretch, {100, 100, -142, -35}, {-42, 65, 142, 35}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.behavior));
        expectNear(QNPCComponents::apply(c.behavior, canvas, c.target), c.expected);
    }
}

TEST(ResizingBehavior, OnlyRawValuesZeroToThreeMakeABehavior) {
    // Raw value 0 is a valid behaviour, so it is compared with aspectFit rather than tested for
    // truth; a result without a behaviour converts to false.
    EXPECT_EQ(QNPCComponents::resizingBehavior(0), RB::aspectFit);
    EXPECT_EQ(QNPCComponents::resizingBehavior(3), RB::center);
    EXPECT_FALSE(QNPCComponents::resizingBehavior(4));
    EXPECT_FALSE(QNPCComponents::resizingBehavior(-1));
}

TEST(ToolbarLayout, IconsKeepTheirSizeAndSnapNearTheCentre) {
    struct Case {
        TI icon;
        QRectF frame;
        QPointF iconOrigin;
    };
    // Icons move by whole points, so their fraction survives a change of width. settings stays at
    // 23.5 when the frame grows from 68 to 69 and jumps to 24.5 at 70, where exact centring would
    // pass through 24; tips goes from 23.42 to 48.42 at width 120.
    const Case cases[] = {
        {TI::addFiles, {0, 0, 68, 45}, {25.5, 5}},      {TI::deleteFiles, {0, 0, 68, 45}, {26, 6}},
        {TI::addFiles, {0, 0, 120, 45}, {50.5, 5}},     {TI::moreTools, {0, 0, 68, 45}, {23.5, 10}},
        {TI::feedback, {0, 0, 68, 45}, {23.5, 9}},      {TI::password, {0, 0, 68, 45}, {26, 5}},
        {TI::settings, {0, 0, 68, 45}, {23.5, 6}},      {TI::tips, {0, 0, 68, 45}, {23.42, 6.42}},
        {TI::moreTools, {0, 0, 120, 45}, {48.5, 10}},   {TI::password, {0, 0, 120, 45}, {52, 5}},
        {TI::tips, {0, 0, 120, 45}, {48.42, 6.42}},     {TI::settings, {0, 0, 69, 45}, {23.5, 6}},
        {TI::settings, {0, 0, 70, 45}, {24.5, 6}},      {TI::extractAll, {10, 20, 68, 45}, {10 + 24, 20 + 8}},
        {TI::extractSelected, {0, 0, 86, 45}, {35, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.icon) << " in " << c.frame.width());
        const QNPCComponents::ToolbarLayout layout = QNPCComponents::toolbarLayout(c.icon, c.frame);
        EXPECT_NEAR(layout.iconGroup.x(), c.iconOrigin.x(), 1e-9);
        EXPECT_NEAR(layout.iconGroup.y(), c.iconOrigin.y(), 1e-9);
        // A frame of height 45 has its label strip from 27 down, so this keeps the icon off the
        // text. The feedback icon is exempt because part of it lies in the strip.
        if (c.frame.height() == 45 && c.icon != TI::feedback) {
            EXPECT_LE(layout.iconGroup.bottom(), c.frame.top() + 27) << "the icon ends above the label";
        }
    }
}

TEST(ToolbarLayout, LabelStripAndCornersFollowTheFrame) {
    const auto add = QNPCComponents::toolbarLayout(TI::addFiles, {0, 0, 68, 45});
    // The horizontal radius grows with the width, 5.397 / 68 and 9.524 / 120 both being about
    // 0.0794. extractSelected has another ratio: its corners are round, 5 by 5, at width 86.
    EXPECT_NEAR(add.cornerRadius.width(), 5.397, 0.001);
    EXPECT_NEAR(add.cornerRadius.height(), 5.0, 0.001);
    EXPECT_EQ(add.labelStrip, QRectF(0, 27, 68, 18));
    EXPECT_NEAR(QNPCComponents::toolbarLayout(TI::addFiles, {0, 0, 120, 45}).cornerRadius.width(), 9.524,
                0.001);
    const auto selected = QNPCComponents::toolbarLayout(TI::extractSelected, {0, 0, 86, 45});
    EXPECT_NEAR(selected.cornerRadius.width(), 5.0, 0.001);
    EXPECT_NEAR(selected.cornerRadius.height(), 5.0, 0.001);

    // Only the tips strip has a whole-point width, halves rounded up.
    const std::pair<qreal, qreal> tips[] = {{68.4, 68}, {68.5, 69}, {71.37, 71}, {68, 68}};
    for (const auto& [width, strip] : tips)
        EXPECT_EQ(QNPCComponents::toolbarLayout(TI::tips, {0, 0, width, 45}).labelStrip.width(), strip)
            << width;
    EXPECT_EQ(QNPCComponents::toolbarLayout(TI::settings, {0, 0, 68.4, 45}).labelStrip.width(), 68.4);
}

TEST(RowIcons, GroupsSnapToTheSameFractionalPosition) {
    struct Case {
        RI icon;
        QSizeF cell;
        QPointF origin;
    };
    // Exact centring would put errorFile at 10.5 in the 41-point cell, and the snap takes it to
    // 11. The fraction kept need not be zero: pendingOperation sits at .17, previewArchive at .25
    // and .68.
    const Case cases[] = {
        {RI::errorFile, {40, 40}, {10, 10}},
        {RI::errorFile, {41, 41}, {11, 11}},
        {RI::previewArchive, {30, 30}, {5.25, 5.68}},
        {RI::revealCompressedFile, {40, 52}, {8.5, 14}},
        {RI::pendingOperation, {40, 40}, {9.17, 9.17}},
        {RI::errorFile, {10, 10}, {-5, -5}}, // a small cell: the icon overhangs it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.icon));
        const QRectF group = QNPCComponents::rowIconGroup(c.icon, QRectF(QPointF(0, 0), c.cell));
        EXPECT_NEAR(group.x(), c.origin.x(), 1e-9);
        EXPECT_NEAR(group.y(), c.origin.y(), 1e-9);
    }
}

TEST(ToolbarDrawing, HighlightChangesOnlyTheBackground) {
    auto draw = [](bool highlighted, const QString& text) {
        return paint({68, 45}, [&](QPainter& p, const QRectF& frame) {
            QNPCComponents::drawSettings(p, frame, kNormal, kHighlighted, kTint, kTint, highlighted, text);
        });
    };
    const QImage normal = draw(false, QStringLiteral("Settings"));
    const QImage highlighted = draw(true, QStringLiteral("Settings"));
    EXPECT_EQ(QColor(normal.pixel(34, 2)), kNormal);
    EXPECT_EQ(QColor(highlighted.pixel(34, 2)), kHighlighted);
    EXPECT_EQ(alphaAt(normal, 0, 0), 0) << "rounded corner";
    // The gear's top tooth, in the tint either way.
    EXPECT_EQ(QColor(normal.pixel(33, 7)), kTint);
    EXPECT_EQ(QColor(highlighted.pixel(33, 7)), kTint);
    // The gear's hole shows the background.
    EXPECT_EQ(QColor(highlighted.pixel(33, 16)), kHighlighted);

    // Counts opaque pixels unlike the background. The alpha test is needed because QColor drops
    // the alpha of a pixel: a transparent one in a rounded corner would read as black and be
    // counted.
    auto labelPixels = [](const QImage& image, int top, int bottom, const QColor& background) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < image.width(); ++x)
                count += QColor(image.pixel(x, y)) != background && qAlpha(image.pixel(x, y)) == 255;
        return count;
    };
    // More than 10 is a loose bound, as the count depends on the font. The check without text can
    // demand exactly 0.
    EXPECT_GT(labelPixels(normal, 27, 45, kNormal), 10);
    EXPECT_EQ(labelPixels(draw(false, QString()), 28, 43, kNormal), 0) << "no text, no label";
    // A label too long for the width wraps and is cut at the strip: nothing above it.
    const QImage wrapped =
        draw(false, QStringLiteral("A label far too long for one line of this button, several times over"));
    // Rows 1 to 3 are above the icon too, so a differing pixel there would be text that escaped
    // the strip.
    EXPECT_EQ(labelPixels(wrapped, 1, 4, kNormal), 0);
}

TEST(ToolbarDrawing, FileIconsHaveTheirOwnColourAndToolIconsTheTint) {
    const QImage add = paint({68, 45}, [](QPainter& p, const QRectF& f) {
        QNPCComponents::drawAddFiles(p, f, kNormal, kHighlighted, kTint, false, QString());
    });
    // Inside the document, left of the plus: the group starts at (25.5, 5).
    EXPECT_EQ(QColor(add.pixel(27, 20)).rgb(), kGreen.rgb());
    EXPECT_EQ(QColor(add.pixel(33, 18)), kNormal) << "the plus is cut out";
    const QImage remove = paint({68, 45}, [](QPainter& p, const QRectF& f) {
        QNPCComponents::drawDeleteFiles(p, f, kNormal, kHighlighted, kTint, false, QString());
    });
    EXPECT_EQ(QColor(remove.pixel(33, 18)).rgb(), QColor::fromRgbF(0.898f, 0.451f, 0.451f).rgb());
    // The feedback bubble's tail reaches into the label strip and covers it.
    const QImage feedback = paint({68, 45}, [](QPainter& p, const QRectF& f) {
        QNPCComponents::drawFeedback(p, f, kNormal, kHighlighted, kTint, kNormal, false,
                                     QStringLiteral("Feedback"));
    });
    EXPECT_LT(QColor(feedback.pixel(24, 27)).lightness(), 128);
}

TEST(CanvasDrawing, StretchScalesEveryDimension) {
    auto compress = [](QSizeF size) {
        return paint(size, [](QPainter& p, const QRectF& f) {
            QNPCComponents::drawCompressButton(p, f, RB::stretch, QStringLiteral("Compress"));
        });
    };
    const QImage small = compress({142, 35});
    const QImage large = compress({284, 70});
    // The far corner of pixel (1, 1) is 2.83 from the arc's centre (3, 3), within radius 3. At
    // radius 6 the pixel's middle is 6.36 from (6, 6), so only a sliver is covered. A radius that
    // did not grow would leave both opaque.
    EXPECT_EQ(alphaAt(small, 1, 1), 255) << "radius 3 at scale 1";
    EXPECT_LT(alphaAt(large, 1, 1), 64) << "radius 6 at scale 2";
    EXPECT_EQ(alphaAt(large, 0, 0), 0);
    EXPECT_EQ(QColor(large.pixel(142, 4)).rgb(), kGreen.rgb());
    // The glyph (x 33.97 to 48.97 of the canvas) is white-grey and doubles too.
    EXPECT_GT(QColor(small.pixel(34, 20)).lightness(), 200);
    // Canvas pixel (34, 20) becomes (68, 40). A glyph left at its unscaled place would end at x =
    // 48.97, and this pixel would be green.
    EXPECT_GT(QColor(large.pixel(68, 40)).lightness(), 200);
    EXPECT_EQ(QColor(large.pixel(60, 40)).rgb(), kGreen.rgb()) << "left of the glyph";
}

TEST(CanvasDrawing, DropTargetKeepsItsProportionsAndHighlightsOnlyItsBorder) {
    auto drop = [](bool highlighted) {
        return paint({700, 260}, [=](QPainter& p, const QRectF& f) {
            QNPCComponents::drawDropAcceptView(p, f, RB::aspectFit, Qt::black, highlighted,
                                               QStringLiteral("Drop"));
        });
    };
    const QImage normal = drop(false);
    const QImage highlighted = drop(true);
    // At scale 1 the border runs from x 176 to 524; its first dash starts at the top left.
    EXPECT_GT(alphaAt(normal, 180, 1), 0);
    // aspectFit leaves the 348-point border centred on 350 in a frame of 700, so pixels six points
    // beyond either end stay empty; stretch would have widened it.
    EXPECT_EQ(alphaAt(normal, 170, 1), 0);
    EXPECT_EQ(alphaAt(normal, 530, 1), 0);
    EXPECT_NE(normal.pixel(180, 1), highlighted.pixel(180, 1));
    // The ring of the glyph, 35 left of the centre (350, 120): the same in both.
    EXPECT_EQ(normal.pixel(314, 120), highlighted.pixel(314, 120));
    // Without this check the comparison above would also hold for two empty pixels.
    EXPECT_GT(alphaAt(normal, 314, 120), 200);
}

TEST(RowDrawing, IconsAreSharpAtScaleOneAndTwo) {
    for (const qreal scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        // An odd cell makes the snap matter: plain centring would start the ring at 10.5 and, at
        // scale 1, half cover column 10.
        const QImage error = paint(
            {41, 41}, [](QPainter& p, const QRectF& f) { QNPCComponents::drawErrorFileAction(p, f); }, scale);
        // The ring's outer edge lies on the whole point x = 11: (almost) full coverage inside,
        // none outside, so the edge is not smeared over two pixels.
        const int edge = int(11 * scale);
        const int middle = int(21 * scale);
        EXPECT_GE(alphaAt(error, edge, middle), 240);
        EXPECT_EQ(alphaAt(error, edge - 1, middle), 0);
        EXPECT_GT(qRed(error.pixel(edge, middle)), qGreen(error.pixel(edge, middle))) << "red";
    }
    // A transparent tint hides the tinted icons only.
    const QImage hidden = paint({40, 40}, [](QPainter& p, const QRectF& f) {
        QNPCComponents::drawReavalExtractedAction(p, f, Qt::transparent);
    });
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(alphaAt(hidden, x, y), 0);
}

TEST(Drawing, LeavesThePaintersTransformAndClipAsTheyWere) {
    const QString text = QStringLiteral("Label");
    using Draw = std::function<void(QPainter&, const QRectF&)>;
    // Wrapping the drawings in one signature lets a single loop run them. The text is not empty,
    // so labels are painted too, and the canvas drawings between them use all four resizing
    // behaviours.
    const Draw drawings[] = {
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawAddFiles(p, f, kNormal, kHighlighted, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawDeleteFiles(p, f, kNormal, kHighlighted, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawExtractAll(p, f, kNormal, kHighlighted, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawExtractSelected(p, f, kNormal, kHighlighted, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawMoreTools(p, f, kNormal, kHighlighted, kTint, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawFeedback(p, f, kNormal, kHighlighted, kTint, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawPassword(p, f, kNormal, kHighlighted, kTint, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawSettings(p, f, kNormal, kHighlighted, kTint, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawTips(p, f, kNormal, kHighlighted, kTint, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) { QNPCComponents::drawCompressButton(p, f, RB::aspectFill, text); },
        [&](QPainter& p, const QRectF& f) { QNPCComponents::drawExtractButton(p, f, RB::center, text); },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawSecureExtractButton(p, f, RB::stretch, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawCancelSecureExtractButton(p, f, RB::aspectFit, text);
        },
        [&](QPainter& p, const QRectF& f) {
            QNPCComponents::drawDropAcceptView(p, f, RB::aspectFit, kTint, true, text);
        },
        [&](QPainter& p, const QRectF& f) { QNPCComponents::drawPreviewArchiveAction(p, f, kTint); },
        [&](QPainter& p, const QRectF& f) { QNPCComponents::drawRealCompressedFileAction(p, f, kTint); },
        [&](QPainter& p, const QRectF& f) { QNPCComponents::drawReavalExtractedAction(p, f, kTint); },
        [&](QPainter& p, const QRectF& f) { QNPCComponents::drawErrorFileAction(p, f); },
        [&](QPainter& p, const QRectF& f) { QNPCComponents::drawPendingOperationAction(p, f); },
    };
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // Neither the transform nor the clip is a default, so a drawing that reset them instead of
    // restoring them would be noticed.
    painter.translate(7, 9);
    painter.setClipRect(QRect(0, 0, 150, 150));
    const QTransform transform = painter.transform();
    const QRegion clip = painter.clipRegion();
    int index = 0;
    for (const Draw& draw : drawings) {
        draw(painter, QRectF(3, 4, 90, 50));
        // The expected values are taken once, before the loop. A drawing that leaves a changed
        // state can make later ones fail too, so the first index reported, counted from 0, is the
        // one to look at.
        EXPECT_EQ(painter.transform(), transform) << index;
        EXPECT_EQ(painter.clipRegion(), clip) << index;
        ++index;
    }
}
