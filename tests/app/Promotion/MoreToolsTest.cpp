/*
 * Checks how the tools page is chosen, addressed and shown, first through static functions and
 * then through real widgets. The list of pages and the position in it live in QNDefaults, so the
 * tests steer the controller by writing settings before it opens, and they rely on starting
 * without values left by another test. The loading test serves its pages from a LoopbackHttpServer
 * in the same process, which is why its waits must keep the event loop running.
 */
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Controls/SpinningProgressIndicatorLayer.h"
#include "app/Promotion/BundledPage.h"
#include "app/Promotion/MoreToolsViewController.h"
#include "platform/widgets/Sheet.h"
#include "tests/app/Promotion/LoopbackHttpServer.h"
#include "tests/app/Promotion/PromotionTestSupport.h"

#include <QBuffer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Children are found by object name, so renaming one in the controller makes this return null.
promotion::WebView* webView(MoreToolsViewController* page) {
    return page->findChild<promotion::WebView*>(QStringLiteral("webView"));
}

SpinningProgressIndicatorLayer* spinner(MoreToolsViewController* page) {
    return page->findChild<SpinningProgressIndicatorLayer*>(QStringLiteral("progressIndicator"));
}

// True once the spinner has stopped, which happens after a failed load too, so callers still have
// to check what is shown. A spinner that has not started yet also passes, so the page must start
// it by the time show() returns.
bool waitLoaded(MoreToolsViewController* page) {
    return QTest::qWaitFor([page] { return !spinner(page)->isRunning(); }, 10000);
}

} // namespace

TEST(MoreTools, RotatesThroughTheListAndRestartsOutOfRange) {
    struct Case {
        qint64 stored;
        int count, index;
        qint64 next;
    };
    // A stored position inside the list is used as it is and the next one wraps: 2 of 3 gives
    // index 2 and stores 0. Anything outside, such as 5 or -2, restarts at index 0 and stores 1.
    // The smallest 64-bit value is listed because it has no positive counterpart, so negating it
    // would overflow.
    const Case cases[] = {{0, 1, 0, 0},
                          {0, 3, 0, 1},
                          {1, 3, 1, 2},
                          {2, 3, 2, 0},
                          {5, 3, 0, 1},
                          {-2, 3, 0, 1},
                          {std::numeric_limits<qint64>::min(), 2, 0, 1}};
    for (const Case& c : cases) {
        const auto choice = MoreToolsViewController::choosePage(c.stored, c.count);
        EXPECT_EQ(choice.index, c.index) << c.stored << "/" << c.count;
        EXPECT_EQ(choice.nextStored, c.next) << c.stored << "/" << c.count;
    }
    EXPECT_EQ(MoreToolsViewController::choosePage(4, 0).index, 0) << "an empty list divides nothing";
}

TEST(MoreTools, AppendsTheAppearanceToTheAddressAsItStands) {
    EXPECT_EQ(MoreToolsViewController::pageAddress(QStringLiteral("https://h/p.html"), true).toString(),
              QStringLiteral("https://h/p.html?isDark=1"));
    // The suffix is joined as text, without parsing the address: one that already has a query gets
    // a second question mark, not an ampersand.
    EXPECT_EQ(MoreToolsViewController::pageAddress(QStringLiteral("https://h/p.html?a=b"), false).toString(),
              QStringLiteral("https://h/p.html?a=b?isDark=0"));
}

TEST(MoreTools, TakesOnlyWebPagesFromTheConfiguredList) {
    EXPECT_TRUE(MoreToolsViewController::pageList().isEmpty()) << "this build names no page";
    // QNDefaults::set takes the value first and the key second. This fills the built-in page,
    // which the empty list below must fall back to.
    QNDefaults::set(QStringLiteral("https://tools.example/recommend/zip-ad.html"),
                    braxen::Addresses::moreToolsPage);
    EXPECT_EQ(MoreToolsViewController::pageList(),
              QStringList{QStringLiteral("https://tools.example/recommend/zip-ad.html")});
    QNDefaults::set(QVariantList{}, QStringLiteral("web_ad_list"));
    EXPECT_EQ(MoreToolsViewController::pageList().size(), 1)
        << "an empty list falls back to the built-in page";
    // Two of the five entries survive, in their order: the file and javascript addresses and the
    // number 7 are dropped, and http is accepted beside https.
    QNDefaults::set(QVariantList{QStringLiteral("file:///etc/passwd"), QStringLiteral("https://a.example/1"),
                                 7, QStringLiteral("javascript:x"), QStringLiteral("http://b.example/2")},
                    QStringLiteral("web_ad_list"));
    EXPECT_EQ(MoreToolsViewController::pageList(),
              (QStringList{QStringLiteral("https://a.example/1"), QStringLiteral("http://b.example/2")}));
}

TEST(MoreTools, WithNoPageConfiguredTheSheetShowsTheBundledPage) {
    QWidget window;
    window.resize(900, 640);
    window.show();
    bool closed = false;
    MoreToolsViewController* page =
        MoreToolsViewController::present(&window, [&closed](MoreToolsAction) { closed = true; });
    // The sheet counts as pending on its window while it is open.
    EXPECT_EQ(platform::Sheet::pendingCount(&window), 1);
    ASSERT_TRUE(waitLoaded(page));
    EXPECT_EQ(webView(page)->url(), promotion::bundledPageUrl(promotion::BundledPage::moreTools));
    // The bundled page is no part of the rotation, so showing it must not store a position.
    EXPECT_FALSE(QNDefaults::object(MoreToolsViewController::kLastDisplayIndex).isValid());
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
    EXPECT_TRUE(closed);
}

TEST(MoreTools, LoadsTheNextPageWithItsPicturesAndStopsTheSpinnerOnFailure) {
    LoopbackHttpServer server;
    QByteArray picture;
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    server.route(
        QStringLiteral("/one.html"),
        {200,
         "<html><body><h1>First tool</h1><img src=\"pic.png\"><a href=\"file:///etc\">x</a></body></html>"});
    // "/missing.html", the last address in the list below, gets no route, so the server answers it
    // with 404.
    server.route(QStringLiteral("/pic.png"), {200, picture, "image/png"});
    server.route(QStringLiteral("/two.html"), {200, "<html><body><h1>Second tool</h1></body></html>"});
    QNDefaults::set(QVariantList{server.url(QStringLiteral("/one.html")).toString(),
                                 server.url(QStringLiteral("/two.html")).toString(),
                                 server.url(QStringLiteral("/missing.html")).toString()},
                    QStringLiteral("web_ad_list"));
    QNDefaults::set(1, MoreToolsViewController::kLastDisplayIndex);

    // Starting from the stored 1, the three openings show index 1, 2 and 0 of the list and store
    // 2, 0 and 1. The null heading marks the page that fails to load: the position moves on past
    // it all the same, so a broken address does not hold up the rotation.
    const std::pair<const char*, qint64> openings[] = {{"Second tool", 2}, {nullptr, 0}, {"First tool", 1}};
    for (const auto& [heading, next] : openings) {
        // A new controller for each opening, so the position can only be carried over by the
        // stored setting.
        MoreToolsViewController page;
        page.show();
        ASSERT_TRUE(waitLoaded(&page));
        // The default of -1 matches no expected position, so a value that was never stored fails
        // the check.
        EXPECT_EQ(QNDefaults::integer(MoreToolsViewController::kLastDisplayIndex, -1), next);
        if (heading) {
            EXPECT_TRUE(webView(&page)->toPlainText().contains(QLatin1String(heading)));
        } else {
            // The page that cannot load gives way to the bundled one.
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return webView(&page)->url() == promotion::bundledPageUrl(promotion::BundledPage::moreTools);
            }));
        }
        if (heading && QLatin1String(heading) == QLatin1String("First tool")) {
            // The layout asks for the picture; it arrives beside the page and is kept for it.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return server.requests().contains(QStringLiteral("/pic.png")); }, 10000));
            // The server logs the request before the view has the bytes, so seeing it in the log
            // is not enough. The image stays null until the picture has arrived and been decoded,
            // hence the second wait.
            const auto pictureKept = [&] {
                const QVariant picture = webView(&page)->loadResource(QTextDocument::ImageResource,
                                                                      QUrl(QStringLiteral("pic.png")));
                return !picture.value<QImage>().isNull();
            };
            EXPECT_TRUE(QTest::qWaitFor(pictureKept, 10000));
        }
    }
    // The log keeps the query, which shows that the light appearance was passed on with the
    // request.
    EXPECT_TRUE(server.requests().contains(QStringLiteral("/two.html?isDark=0")));
}
