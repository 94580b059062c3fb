/*
 * Follows a startup promotion from the choice of its document to the window on screen. The first
 * tests call the manager's steps one by one: file name, languages, decoding and the decision. The
 * fixture then runs whole checks against a local server whose address is stored as the promotion
 * host, and waits for checkFinished, which says whether a promotion was shown. The ids already
 * shown are kept in the stored defaults, so they outlast a manager, and the tests count on that
 * history being empty at the start.
 */
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Promotion/StartUpPromotion/StartUpPromotionWindowController.h"
#include "app/Promotion/StartUpPromotion/StartupPromotionManager.h"
#include "tests/app/Promotion/LoopbackHttpServer.h"
#include "tests/support/TestSession.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using Content = StartupPromotionManager::PromotionContent;
using Decision = StartupPromotionManager::Decision;

namespace {

// Encodes the picture in memory. The format is named because a buffer has no file name from which
// save() could take it.
QByteArray pngIcon() {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds content that decide() accepts as it is. The cases below each change one thing in it, so
// that a different result can be put down to that change.
Content complete() {
    Content content;
    content.enable = true;
    content.promotion_id = QStringLiteral("spring");
    content.title = QStringLiteral("Spring");
    content.description = QStringLiteral("Something new");
    content.icon = QStringLiteral("https://example.invalid/icon.png");
    content.btn_text = QStringLiteral("Get it");
    content.bundle_url = QStringLiteral("https://example.invalid/get");
    content.bundle_id_list = QStringList{QStringLiteral("com.example.Other")};
    return content;
}

// Takes the place of the lookup of installed products, so decide() doesn't depend on the machine.
bool nothingInstalled(const QString&) {
    return false;
}

// A key never written gives an invalid variant, whose list is empty, so "no history" needs no case
// of its own.
QStringList history() {
    QStringList ids;
    for (const QVariant& id : QNDefaults::object(StartupPromotionManager::historyPromotionKey).toList())
        ids.append(id.toString());
    return ids;
}

} // namespace

TEST(StartupPromotion, PicksTheDocumentByTheFirstPreferredLanguage) {
    // Only the first language counts: en-US before zh-Hans gives the English file. The region
    // plays no part, and any language without a file of its own falls back to English, as does an
    // empty list.
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("zh-Hans-CN"), QStringLiteral("en")}, "promotion-zh-Hans.json"},
        {{QStringLiteral("zh-Hant-TW")}, "promotion-zh-Hant.json"},
        {{QStringLiteral("en-US"), QStringLiteral("zh-Hans")}, "promotion-en.json"},
        {{QStringLiteral("de")}, "promotion-en.json"},
        {{QStringLiteral("zh-hans")}, "promotion-en.json"}, // the test is case-sensitive
        {{}, "promotion-en.json"},
    };
    for (const auto& [languages, file] : cases)
        EXPECT_EQ(StartupPromotionManager::promotionFileName(languages), QString::fromLatin1(file))
            << languages.join(QLatin1Char(',')).toStdString();
}

// The document is chosen by script, so a Chinese locale that names only a region needs one added:
// CN gives Hans, TW and HK give Hant. A script already there wins over the region, so zh-Hant-CN
// stays as it is. The system's spelling is tidied on the way: zh_TW.UTF-8 becomes zh-Hant-TW.
TEST(StartupPromotion, SpellsOutTheScriptOfAChineseLanguage) {
    EXPECT_EQ(
        StartupPromotionManager::preferredLanguages({QStringLiteral("zh-CN"), QStringLiteral("zh_TW.UTF-8"),
                                                     QStringLiteral("zh-HK"), QStringLiteral("zh-Hant-CN"),
                                                     QStringLiteral("en-US"), QStringLiteral("de")}),
        (QStringList{QStringLiteral("zh-Hans-CN"), QStringLiteral("zh-Hant-TW"), QStringLiteral("zh-Hant-HK"),
                     QStringLiteral("zh-Hant-CN"), QStringLiteral("en-US"), QStringLiteral("de")}));
}

TEST(StartupPromotion, DecodesOptionalFieldsAndRejectsWrongTypes) {
    const auto decoded =
        Content::decode(R"({"promotion_id":"a","title":null,"enable":true,"bundle_id_list":[]})");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->promotion_id, QStringLiteral("a"));
    // A null field and a missing one, as title and icon are here, both decode to an unset
    // optional.
    EXPECT_FALSE(decoded->title);
    EXPECT_FALSE(decoded->icon);
    // An empty list is a value and must stay distinct from a missing one: decide() accepts the
    // first and calls the second incomplete.
    EXPECT_EQ(decoded->bundle_id_list, QStringList());

    // One field of the wrong type rejects the whole document, and so does a single list element
    // that is not a string.
    for (const char* bad : {R"({"enable":"yes"})", R"({"promotion_id":7})", R"({"bundle_id_list":"x"})",
                            R"({"bundle_id_list":[1]})", "[1,2]", "not json"})
        EXPECT_FALSE(Content::decode(bad)) << bad;

    const auto again = Content::decode(complete().encode());
    ASSERT_TRUE(again);
    // Compares the encoded forms, so a field that encode() writes but decode() loses would show up
    // here.
    EXPECT_EQ(again->encode(), complete().encode());
}

// Covers each outcome of decide() with one deviation from complete content. The rows don't combine
// two reasons for refusal, so they say nothing about which one comes first.
TEST(StartupPromotion, DecidesFromTheFieldsTheHistoryAndInstalledProducts) {
    struct Case {
        const char* name;
        // Edits the content before the decision; an empty body leaves it complete.
        std::function<void(Content&)> change;
        QStringList history;
        Decision decision;
    };
    const Case cases[] = {
        {"complete", [](Content&) {}, {}, Decision::show},
        {"other id in history", [](Content&) {}, {QStringLiteral("autumn")}, Decision::show},
        {"empty bundle list", [](Content& c) { c.bundle_id_list = QStringList(); }, {}, Decision::show},
        {"no id", [](Content& c) { c.promotion_id.reset(); }, {}, Decision::noIdentifier},
        {"shown before", [](Content&) {}, {QStringLiteral("spring")}, Decision::alreadyShown},
        {"no enable", [](Content& c) { c.enable.reset(); }, {}, Decision::incomplete},
        {"no bundle url", [](Content& c) { c.bundle_url.reset(); }, {}, Decision::incomplete},
        {"no bundle list", [](Content& c) { c.bundle_id_list.reset(); }, {}, Decision::incomplete},
        {"no icon", [](Content& c) { c.icon.reset(); }, {}, Decision::incomplete},
        {"disabled", [](Content& c) { c.enable = false; }, {}, Decision::disabled},
    };
    for (const Case& test : cases) {
        // A new copy for each row, so that changes don't add up.
        Content content = complete();
        test.change(content);
        EXPECT_EQ(StartupPromotionManager::decide(content, test.history, nothingInstalled), test.decision)
            << test.name;
    }
    Content content = complete();
    content.bundle_id_list = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    // One installed product out of the list is enough to hold the promotion back, here the second.
    EXPECT_EQ(StartupPromotionManager::decide(content, {},
                                              [](const QString& id) { return id == QLatin1String("b"); }),
              Decision::productInstalled);
}

TEST(StartupPromotion, WithoutAConfiguredHostNothingIsFetched) {
    StartupPromotionManager manager;
    EXPECT_TRUE(manager.remoteUrl().isEmpty());
    QSignalSpy finished(&manager, &StartupPromotionManager::checkFinished);
    manager.checkStartUpPromotion();
    // Even with nothing to fetch the check must report its end, and do so from the event loop:
    // wait() misses a signal emitted before it is called.
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(history().isEmpty());
}

// Serves promotions from a loopback server and points the stored host at it. SetUp runs before the
// test body, so the address is in place when a test builds its manager.
class StartupPromotionServer : public ::testing::Test {
protected:
    void SetUp() override {
        server.route(QStringLiteral("/promotion/icon.png"), {200, pngIcon(), "image/png"});
        QNDefaults::set(server.url().toString(), braxen::Addresses::promotionHost);
    }
    // Puts the same content under all three names, because the document a check asks for depends
    // on the languages of the machine that runs the tests.
    void serve(const Content& content) {
        for (const char* file : {"promotion-en.json", "promotion-zh-Hans.json", "promotion-zh-Hant.json"})
            server.route(QStringLiteral("/promotion/") + QLatin1String(file),
                         {200, content.encode(), "application/json"});
    }
    // The icon has to come from the loopback server, since names under .invalid never resolve and
    // a promotion whose icon doesn't load is not shown.
    Content promotion() {
        Content content = complete();
        content.icon = server.url(QStringLiteral("/promotion/icon.png")).toString();
        return content;
    }
    // Runs one check to its end and returns whether it showed a promotion. The spy is connected
    // before the check begins, and the test for an empty spy keeps first() from being called after
    // a timeout.
    bool check(StartupPromotionManager& manager) {
        QSignalSpy finished(&manager, &StartupPromotionManager::checkFinished);
        manager.checkStartUpPromotion();
        EXPECT_TRUE(finished.wait(10000));
        return !finished.isEmpty() && finished.first().first().toBool();
    }
    LoopbackHttpServer server;
};

TEST_F(StartupPromotionServer, ShowsANewPromotionOnceAndKeepsTheBaseAddressForTheNextCheck) {
    serve(promotion());
    StartupPromotionManager manager;
    EXPECT_EQ(manager.remoteUrl(), server.url(QStringLiteral("/promotion/")).toString());
    ASSERT_TRUE(check(manager));

    // The pointer is used again after the later checks, so the manager has to keep one window and
    // refill it.
    QWidget* window = manager.startUpPromotionWC().window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("promotionTitle"))->text(), QStringLiteral("Spring"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("promotionDesc"))->text(),
              QStringLiteral("Something new"));
    EXPECT_EQ(window->findChild<QPushButton*>(QStringLiteral("downloadBtn"))->text(),
              QStringLiteral("Get it"));
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("iconImage"))->pixmap().isNull());
    EXPECT_EQ(manager.startUpPromotionWC().downloadUrl(),
              QUrl(QStringLiteral("https://example.invalid/get")));
    EXPECT_EQ(history(), QStringList{QStringLiteral("spring")});

    // The id went into the history when the window was shown, so the same document is now refused.
    EXPECT_FALSE(check(manager)) << "the same id again";
    Content next = promotion();
    next.promotion_id = QStringLiteral("summer");
    // The title is not among the fields a promotion needs. Left out, it must clear the label,
    // which still says "Spring" from the first check.
    next.title.reset();
    serve(next);
    ASSERT_TRUE(check(manager));
    EXPECT_EQ(history(), (QStringList{QStringLiteral("spring"), QStringLiteral("summer")}));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("promotionTitle"))->text(), QString())
        << "a missing title reads as empty";

    QStringList documents = server.requests().filter(QStringLiteral(".json"));
    // All three checks fetch the document, the refused one too, because the id is known only after
    // reading it.
    ASSERT_EQ(documents.size(), 3);
    // Would differ if a check added the file name to the stored base address, as the next one
    // would then build on the longer address.
    EXPECT_EQ(documents.at(0), documents.at(2)) << "each check asks for the same document";
    EXPECT_TRUE(documents.at(0).startsWith(QStringLiteral("/promotion/promotion-")));
}

TEST_F(StartupPromotionServer, EndsQuietlyOnDisabledInstalledOrUnusableDocuments) {
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QDir().mkpath(applications);
    // A desktop entry named after the bundle id is what makes the product count as installed.
    QFile entry(applications + QStringLiteral("/com.example.Installed.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Installed\nExec=true\n");
    entry.close();

    std::vector<std::pair<const char*, Content>> cases;
    Content disabled = promotion();
    disabled.enable = false;
    cases.emplace_back("disabled", disabled);
    Content installed = promotion();
    installed.bundle_id_list = QStringList{QStringLiteral("com.example.Installed")};
    cases.emplace_back("installed", installed);
    Content localIcon = promotion();
    localIcon.icon =
        QUrl::fromLocalFile(TestSession::sourceDir() + QStringLiteral("/resources/images/AppIcon.svg"))
            .toString();
    cases.emplace_back("icon that is no web address", localIcon);
    Content missingIcon = promotion();
    // No route is set up for this name, so the address is a proper web address but gives no image.
    missingIcon.icon = server.url(QStringLiteral("/promotion/none.png")).toString();
    cases.emplace_back("icon that does not load", missingIcon);

    for (const auto& [name, content] : cases) {
        serve(content);
        // Each case gets a new manager, so nothing but the stored history could carry over from
        // the one before.
        StartupPromotionManager manager;
        EXPECT_FALSE(check(manager)) << name;
        // The cases share the id "spring". An unshown promotion must not be recorded, or it could
        // never appear later and the next case would fail as already shown.
        EXPECT_TRUE(history().isEmpty()) << name;
    }
    // A number where enable needs a boolean, so the document doesn't decode.
    server.route(QStringLiteral("/promotion/promotion-en.json"), {200, "{\"enable\": 1}"});
    StartupPromotionManager manager;
    EXPECT_FALSE(check(manager)) << "malformed";
}

// The address is present, so the promotion is complete and gets shown and recorded. Only the
// download address is withheld, which leaves the button nothing to open.
TEST_F(StartupPromotionServer, ABundleAddressThatIsNoWebPageLeavesTheButtonInert) {
    Content content = promotion();
    content.bundle_url = QStringLiteral("file:///usr/bin/true");
    serve(content);
    StartupPromotionManager manager;
    ASSERT_TRUE(check(manager));
    EXPECT_FALSE(manager.startUpPromotionWC().downloadUrl());
    EXPECT_EQ(history(), QStringList{QStringLiteral("spring")});
}
