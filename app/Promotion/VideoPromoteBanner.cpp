/*
 * Shows a player banner in a container, with one button that opens the media file and one that
 * closes the banner. showIn() clears the container first, then sets the media file before
 * attaching the new banner. Both click handlers end with the banner removed, but only the open
 * click runs closeHandler.
 */
#include "app/Promotion/VideoPromoteBanner.h"

#include "app/Common/Settings/Bundle.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/QNUtil.h"
#include "app/Promotion/BundledPage.h"
#include "ui_VideoPromoteBanner.h"

#include <QApplication>

VideoPromoteBanner::VideoPromoteBanner(QWidget* parent)
    : PlayerPromotion(parent)
    , m_ui(std::make_unique<Ui::VideoPromoteBanner>()) {
    braxen::Bundle::ensureLoaded();
    m_ui->setupUi(this);
    setUpUI();
}

VideoPromoteBanner::~VideoPromoteBanner() = default;

VideoPromoteBanner* VideoPromoteBanner::showIn(QWidget* container, const QUrl& mediaFile) {
    removeFrom(container);
    auto* banner = new VideoPromoteBanner(container);
    banner->mediaFileURL = mediaFile;
    banner->attach(container);
    return banner;
}

void VideoPromoteBanner::removeFrom(QWidget* container) {
    removeAll<VideoPromoteBanner>(container);
}

void VideoPromoteBanner::setUpUI() {
    // The qualified name fixes the call to this class's version, the one that can run during
    // construction anyway.
    VideoPromoteBanner::refreshAppearance();
    setUpOpenButton(m_ui->btnOpen);
    m_ui->lblSubTitle->setText(localizedString(QStringLiteral("Promote.Player.Description")));
    m_ui->btnClose->setToolTip(localizedString(QStringLiteral("Promote.Button.Close")));
    connect(m_ui->btnOpen, &QPushButton::clicked, this, &VideoPromoteBanner::clickOpen);
    connect(m_ui->btnClose, &QToolButton::clicked, this, &VideoPromoteBanner::clickClose);
}

void VideoPromoteBanner::refreshAppearance() {
    if (QNUtil::isDarkMode()) {
        // The palette's own control colour when the palette is dark too, else a dark one of ours.
        const QColor base = QApplication::palette().color(QPalette::Base);
        // Lightness runs from 0 to 255. A white base of 255 fails the test even in dark mode, so
        // the fixed dark colour is used under the light text.
        setBackground(base.lightness() < 128 ? base : QColor(40, 40, 44), QColor(235, 235, 240));
    } else
        setBackground(Qt::white, QColor(30, 30, 34));
}

void VideoPromoteBanner::clickOpen() {
    // The page gets the top-level window instead of the banner, because the banner is taken away
    // just below.
    QWidget* window = this->window();
    if (!openWithPlayer())
        promotion::openConfiguredPage(braxen::Addresses::mediaPlayerBannerStorePage,
                                      promotion::BundledPage::store, window);
    // Copied out of the member first, so the call after the removal does not depend on the banner
    // still being there.
    const std::function<void()> handler = closeHandler;
    removeFromSuperview();
    if (handler)
        handler();
}

void VideoPromoteBanner::clickClose() {
    removeFromSuperview();
}
