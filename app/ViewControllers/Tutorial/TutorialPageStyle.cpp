/*
 * Dresses the tutorial's pages and draws the arrows of its step buttons, keeping no state of its
 * own. The page styling works on labels the caller owns and reads the picture's size from the
 * label, so the label's maximum size must be set before the call. The arrows are painted in code
 * instead of loaded, which lets them take the colour of the palette passed in; after a palette
 * change the caller has to ask for new ones.
 */
#include "app/ViewControllers/Tutorial/TutorialPageStyle.h"

#include "app/Controls/BundleResources.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace braxen {

void styleTutorialPage(QLabel* image, QLabel* title) {
    controls::loadBundleResources();
    image->setPixmap(QIcon(QStringLiteral(":/images/AppIcon.svg"))
                         .pixmap(image->maximumSize(), image->devicePixelRatio()));
    QFont font = title->font();
    // The factor applies to the font the label has now, so style a label once: a second call would
    // turn 10 points into 15 and then 22.5.
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    title->setFont(font);
}

QIcon tutorialArrow(bool forward, const QPalette& palette) {
    QIcon icon;
    // The Active group is named outright, so the colour does not depend on whether the window has
    // the focus.
    const QColor normal = palette.color(QPalette::Active, QPalette::WindowText);
    QColor faint = normal;
    faint.setAlphaF(0.25);
    for (const qreal scale : {1.0, 2.0}) {
        for (const auto& [mode, colour] :
             {std::pair{QIcon::Normal, normal}, std::pair{QIcon::Disabled, faint}}) {
            QPixmap pixmap(QSize(22, 22) * scale);
            // With the ratio set before painting, both sizes share one 22 by 22 coordinate system:
            // at scale 2 the pixmap has 44 by 44 pixels, yet the points below stay the same.
            pixmap.setDevicePixelRatio(scale);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath chevron;
            // The two directions mirror each other about x = 11, the middle: tip 15 and back 8
            // become 7 and 14.
            const qreal tip = forward ? 15.0 : 7.0, back = forward ? 8.0 : 14.0;
            chevron.moveTo(back, 4.0);
            chevron.lineTo(tip, 11.0);
            chevron.lineTo(back, 18.0);
            painter.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(chevron);
            // Painting must be over before the icon takes its copy of the pixmap.
            painter.end();
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}

} // namespace braxen
