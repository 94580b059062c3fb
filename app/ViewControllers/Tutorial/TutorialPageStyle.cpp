#include "app/ViewControllers/Tutorial/TutorialPageStyle.h"

#include "app/Controls/BundleResources.h"

#include <QIcon>
#include <QLabel>

namespace braxen {

void styleTutorialPage(QLabel* image, QLabel* title) {
    controls::loadBundleResources();
    image->setPixmap(QIcon(QStringLiteral(":/images/AppIcon.svg"))
                         .pixmap(image->maximumSize(), image->devicePixelRatio()));
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    title->setFont(font);
}

} // namespace braxen
