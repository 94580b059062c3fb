// Renders each promotion view, light and dark, as PNG files in the folder given as the
// argument: the way to look at them without the application.
#include "app/Common/Settings/QNDefaults.h"
#include "app/Controls/BundleResources.h"
#include "app/Controls/NamedColor.h"
#include "app/Promotion/BundledPage.h"
#include "app/Promotion/MoreToolsViewController.h"
#include "app/Promotion/PromoteRefloManager.h"
#include "app/Promotion/PromoteRefloViewController.h"
#include "app/Promotion/PromoteStikkoViewController.h"
#include "app/Promotion/RatingViewController.h"
#include "app/Promotion/ReferIOSViewController.h"
#include "app/Promotion/StartUpPromotion/StartUpPromotionWindowController.h"
#include "app/Promotion/VideoPromoteBanner.h"
#include "app/Promotion/VideoPromoteView.h"
#include "app/Promotion/WebView.h"
#include "tests/support/SheetAppearance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <cstdio>

namespace {

// Runs the event loop for the whole interval, so that layout, loading and painting that the views
// put off can happen before a picture is taken. Each pass handles events for at most 20 ms before
// the clock is read again.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The widget must be shown and given time before grab(), which draws it as it stands at that
// moment with its children. A failed write is reported on stderr and the run goes on with the next
// picture.
void save(QWidget* widget, const QString& folder, const QString& name) {
    widget->show();
    settle(300);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget->grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

QImage sampleIcon() {
    QImage image(192, 192, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before painting; otherwise the margin
    // and the rounded corners would hold garbage.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 149, 0));
    painter.setPen(Qt::NoPen);
    // Leaves 8 pixels free on each side: 8 + 176 = 184 of 192.
    painter.drawRoundedRect(QRectF(8, 8, 176, 176), 40, 40);
    return image;
}

// Gives each view a block of its own, so that it is destroyed before the next one is built. The
// suffix keeps the light and the dark run from overwriting each other's files.
void renderAll(const QString& folder, const QString& suffix) {
    {
        QWidget page;
        page.resize(640, 360);
        auto* list = new QWidget(&page);
        list->setGeometry(0, 40, 640, 280);
        list->setAutoFillBackground(true);
        list->setBackgroundRole(QPalette::Base);
        // Declared after the page on purpose: the prompt becomes a child of the page, and being
        // destroyed first it leaves the page before the page deletes its children. The other way
        // round, the page would delete an object on the stack.
        RatingViewController prompt;
        prompt.showCentred(&page, list);
        save(&page, folder, QStringLiteral("rating") + suffix);
    }
    {
        QWidget preview;
        preview.resize(700, 300);
        preview.setAutoFillBackground(true);
        preview.setPalette(QColor(120, 130, 140));
        VideoPromoteView::showIn(&preview, QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mp4")));
        save(&preview, folder, QStringLiteral("video-promote-view") + suffix);
        // The view has to go before the banner comes, as both use the same preview and the second
        // picture is to show the banner alone.
        VideoPromoteView::removeFrom(&preview);
        VideoPromoteBanner::showIn(&preview, QUrl::fromLocalFile(QStringLiteral("/tmp/clip.mp4")));
        save(&preview, folder, QStringLiteral("video-promote-banner") + suffix);
    }
    {
        ReferIOSViewController refer;
        save(&refer, folder, QStringLiteral("refer-ios") + suffix);
    }
    {
        PromoteStikkoViewController stikko;
        save(&stikko, folder, QStringLiteral("promote-stikko") + suffix);
    }
    {
        PromoteRefloViewController reflo;
        save(&reflo, folder, QStringLiteral("promote-reflo") + suffix);
    }
    {
        MoreToolsViewController tools;
        save(&tools, folder, QStringLiteral("more-tools") + suffix);
    }
    {
        StartUpPromotionWindowController controller;
        controller.setPromotionTitleString(QStringLiteral("A new tool for your desktop"));
        controller.setPromotionDescString(QStringLiteral(
            "This is where the promotion's description goes; it may run over two or three lines."));
        controller.setBtnTextString(QStringLiteral("Download"));
        controller.setPromotionIcon(sampleIcon());
        // The texts and the icon are in place by now, so the window first appears with its
        // content.
        controller.showWindow();
        save(controller.window(), folder, QStringLiteral("startup-promotion") + suffix);
    }
    for (const QString& language : {QStringLiteral("en"), QStringLiteral("zh-Hans")}) {
        // The bundled page's address depends on the stored language, so this comes before the page
        // is opened.
        QNDefaults::set(language, QStringLiteral("QNLanguage"));
        promotion::showBundledPage(promotion::BundledPage::store, nullptr);
        QWidget* page = nullptr;
        // The dialog is looked up by its object name. The visibility test passes over a page that
        // was closed in an earlier round but may still exist.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == QLatin1String("BundledPageDialog") && widget->isVisible())
                page = widget;
        if (page) {
            save(page, folder, QStringLiteral("store-page-") + language + suffix);
            // Left open, this page could be taken for the next language's page by the search
            // above.
            page->close();
        }
    }
    // The loop leaves zh-Hans stored; without this the next renderAll would begin with it.
    QNDefaults::set(QVariant(), QStringLiteral("QNLanguage"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Braxen"));
    controls::loadBundleResources();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(folder);
    // Fusion is drawn by Qt itself, so the pictures don't depend on the desktop's native style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    renderAll(folder, QStringLiteral("-light"));
    // Comes between the two runs: renderAll builds its views anew, so those of the second run are
    // created under the changed appearance.
    useSheetAppearance(true);
    renderAll(folder, QStringLiteral("-dark"));
    return 0;
}
