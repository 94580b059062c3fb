/*
 * Tests the two controllers shown in the status item's popover: one offers to extract a found
 * archive, the other sets up the monitored download folder. Buttons are pressed with simulated
 * clicks, and the outcome is read from posted notifications, emitted signals, delegate calls and
 * stored defaults. Recorders are attached before the click, since the checks follow it without
 * waiting.
 */
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/ViewControllers/StatusItem/QNAutoExtractViewController.h"
#include "app/ViewControllers/StatusItem/QNMonitorSetupViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/widgets/Popover.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every posting of one notification name, in order.
class Posts {
public:
    // The observer keeps a pointer to this object, so the destructor has to remove it. Postings
    // made before construction are not recorded.
    explicit Posts(const QString& name) {
        m_id = platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, nullptr, [this](const platform::Notification& n) { userInfos << n.userInfo; });
    }
    ~Posts() { platform::NotificationCenter::defaultCenter().removeObserver(m_id); }
    QList<QVariantMap> userInfos;

private:
    platform::NotificationCenter::ObserverId m_id = 0;
};

// A missing child is reported by name as a non-fatal failure, and the caller then receives null.
template <typename T>
T* child(const QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST(QNAutoExtractViewController, ExtractHandsOverTheOnePathShownInFull) {
    const QString path =
        TestSession::instance().home() + QStringLiteral("/Downloads/a rather long folder name/"
                                                        "with another level/holiday-photos.zip");
    // A later find replaces the offer, also for a controller made before it.
    QNAutoExtractViewController::instantiate(QStringLiteral("/elsewhere/old.zip"));
    std::unique_ptr<QNAutoExtractViewController> controller(QNAutoExtractViewController::instantiate(path));
    controller->show();

    EXPECT_EQ(child<QLabel>(*controller, "detectedFileNameLabel")->text(), path);
    EXPECT_EQ(child<QPushButton>(*controller, "extractButton")->text(), QStringLiteral("Extract"));
    EXPECT_FALSE(child<QLabel>(*controller, "detectedTitleLabel")->text().isEmpty());

    Posts posts(kNotificationGlobalOpenAndExtract);
    QSignalSpy closed(controller.get(), &QNAutoExtractViewController::closePopoverRequested);
    QSignalSpy opened(controller.get(), &QNAutoExtractViewController::openMainWindowRequested);
    QSignalSpy events(controller.get(), &QNAutoExtractViewController::usageEvent);
    QTest::mouseClick(child<QPushButton>(*controller, "extractButton"), Qt::LeftButton);

    // Exactly one posting is required before first() is read, as first() on an empty list is
    // invalid.
    ASSERT_EQ(posts.userInfos.size(), 1);
    EXPECT_EQ(posts.userInfos.first().value(QStringLiteral("files")).toStringList(), QStringList{path});
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(opened.size(), 1);
    ASSERT_EQ(events.size(), 1);
    // The event name is compared letter by letter, so its spelling here has to match what the
    // controller emits.
    EXPECT_EQ(events.first().first().toString(), QStringLiteral("Auto Extract Monitorred Folder"));
}

TEST(QNAutoExtractViewController, ALongPathWrapsWithinThePopoverAndIsNotClipped) {
    // The run of 160 letters has no place for a word break, so the label must be able to wrap
    // anywhere.
    const QString path =
        QStringLiteral("/home/someone/Downloads/") + QString(160, QLatin1Char('x')) + QStringLiteral(".zip");
    platform::Popover popover;
    popover.setContent(QNAutoExtractViewController::instantiate(path));
    popover.showRelativeTo(QRect(900, 0, 20, 20));
    QCoreApplication::processEvents();

    auto* label = child<QLabel>(popover, "detectedFileNameLabel");
    // Computes the height the path needs at the label's real width; the 10000 is just ample room
    // downwards.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->contentsRect().width(), 10000),
                                                           Qt::TextWrapAnywhere, path);
    EXPECT_GE(label->contentsRect().height(), needed.height());
    // Makes sure that the path really takes three lines or more, without which the height check
    // above would prove little.
    EXPECT_GE(needed.height(), 3 * label->fontMetrics().height());
    EXPECT_EQ(popover.width(), 382);
    // Only as tall as its texts: the title, the wrapped path and the buttons.
    EXPECT_LT(popover.height(), needed.height() + 10 * label->fontMetrics().height());
    QPushButton* extract = child<QPushButton>(popover, "extractButton");
    // The button's lower edge, mapped into the popover's coordinates, must lie inside it, so a
    // long path cannot push the buttons out of view.
    EXPECT_LE(extract->mapTo(&popover, QPoint(0, extract->height())).y(), popover.height());
}

// Closing is the only effect: the main window is not requested and no extraction is posted.
TEST(QNAutoExtractViewController, CancelOnlyClosesThePopover) {
    std::unique_ptr<QNAutoExtractViewController> controller(
        QNAutoExtractViewController::instantiate(QStringLiteral("/tmp/x.zip")));
    controller->show();
    Posts posts(kNotificationGlobalOpenAndExtract);
    QSignalSpy closed(controller.get(), &QNAutoExtractViewController::closePopoverRequested);
    QSignalSpy opened(controller.get(), &QNAutoExtractViewController::openMainWindowRequested);
    QTest::mouseClick(child<QPushButton>(*controller, "cancelButton"), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(opened.size(), 0);
    EXPECT_TRUE(posts.userInfos.isEmpty());
}

namespace {

// Plays the surroundings of the setup controller: it owns the panel and the main window and counts
// the delegate calls, so each test can tell how far the controller got after OK.
class MonitorSetup : public ::testing::Test {
protected:
    void SetUp() override {
        // Monitoring has to be on for the panel to be shown at all, so the tests start from that
        // state.
        QNDefaults::set(true, QStringLiteral("MonitorDownloadFolder"));
        panel = new QFileDialog();
        // Qt's own dialog is used so that its folder, labels and visibility can be read and driven
        // without a desktop's native panel.
        panel->setOption(QFileDialog::DontUseNativeDialog);
        mainWindow.resize(700, 500);
        mainWindow.show();
    }
    // The panel may have become a child of mainWindow by now. Deleting it here takes it off its
    // parent's list, so mainWindow does not delete it again when the fixture's members are
    // destroyed.
    void TearDown() override { delete panel; }

    QNMonitorSetupViewController::Delegate delegate() {
        QNMonitorSetupViewController::Delegate d;
        d.openPanel = panel;
        d.closePopover = [this] { ++closes; };
        // The flag is read when the controller asks, not when the delegate is built.
        d.findMainWindow = [this]() -> QWidget* { return withMainWindow ? &mainWindow : nullptr; };
        d.startDownloadMonitorIfNeeded = [this] { ++starts; };
        return d;
    }
    void pressOK(QNMonitorSetupViewController& controller) {
        QTest::mouseClick(child<QPushButton>(controller, "okButton"), Qt::LeftButton);
    }

    QWidget mainWindow;
    QFileDialog* panel = nullptr;
    bool withMainWindow = true;
    int closes = 0;
    int starts = 0;
};

} // namespace

TEST_F(MonitorSetup, ChosenFolderIsGrantedStoredAnnouncedAndMonitored) {
    const QString downloads = platform::Paths::downloads();
    // The folder must exist for the panel to start in it and for canonicalPath() to give a path;
    // for a missing folder that is empty.
    QDir().mkpath(downloads);
    const QString chosen = TestSession::instance().makeFolder(QStringLiteral("Fetched"));
    QNMonitorSetupViewController controller(delegate());
    controller.show();
    EXPECT_FALSE(child<QLabel>(controller, "permissionTitle")->text().isEmpty());

    Posts changed(kQNMonitorFolderChanged);
    pressOK(controller);
    EXPECT_EQ(closes, 1);
    ASSERT_TRUE(panel->isVisible());
    // With no folder stored, the panel starts in the user's download folder.
    EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(downloads).canonicalPath());
    EXPECT_EQ(panel->fileMode(), QFileDialog::Directory);
    // The panel is created without a parent, so the controller must have attached it to the main
    // window.
    EXPECT_EQ(panel->parentWidget(), &mainWindow);
    // The panel's button ends the choice: the popover button's words without its ellipsis.
    const QString prompt = panel->labelText(QFileDialog::Accept);
    EXPECT_FALSE(prompt.isEmpty());
    EXPECT_TRUE(localizedString(QStringLiteral("QNMonitorSetupViewController.okButton")).startsWith(prompt));
    EXPECT_FALSE(prompt.endsWith(QChar(0x2026)));

    panel->setDirectory(chosen);
    // QFileDialog::accept is protected, so it is invoked by name through the meta-object; on the
    // same thread it runs at once, and the results can be checked right after.
    QMetaObject::invokeMethod(panel, "accept");

    // One accepted choice has four effects: the folder is stored, granted, announced once and
    // monitoring is started once.
    EXPECT_EQ(QNDefaults::object(QStringLiteral("DownloadFolder")).toString(), chosen);
    EXPECT_TRUE(QNBookMarkCacher::shared().currentBookMarks().contains(chosen));
    EXPECT_EQ(changed.userInfos.size(), 1);
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("MonitorDownloadFolder"), false));
}

TEST_F(MonitorSetup, CancelledPanelStoresNothing) {
    // A known earlier value makes a change by the cancelled panel visible.
    QNDefaults::set(QStringLiteral("/srv/old"), QStringLiteral("DownloadFolder"));
    QNMonitorSetupViewController controller(delegate());
    Posts changed(kQNMonitorFolderChanged);
    pressOK(controller);
    ASSERT_TRUE(panel->isVisible());
    QMetaObject::invokeMethod(panel, "reject");
    EXPECT_EQ(QNDefaults::object(QStringLiteral("DownloadFolder")).toString(), QStringLiteral("/srv/old"));
    EXPECT_TRUE(changed.userInfos.isEmpty());
    EXPECT_EQ(starts, 0);
}

TEST_F(MonitorSetup, OnlyClosesThePopoverWhenThePanelCannotBeShown) {
    struct Case {
        const char* name;
        bool panelBusy;
        bool monitorOn;
        bool mainWindow;
    };
    // Each case breaks exactly one condition for showing the panel: it must not be in use already,
    // monitoring must be on, and there must be a main window.
    for (const Case& c :
         {Case{"panel busy elsewhere", true, true, true}, Case{"monitoring off", false, false, true},
          Case{"no main window", false, true, false}}) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all three rounds, so the counter starts again in each one.
        closes = 0;
        withMainWindow = c.mainWindow;
        QNDefaults::set(c.monitorOn, QStringLiteral("MonitorDownloadFolder"));
        // Serves as a marker: if the title is unchanged afterwards, the controller did not relabel
        // a panel it was not going to show.
        panel->setWindowTitle(QStringLiteral("someone else's"));
        if (c.panelBusy)
            panel->show();
        QNMonitorSetupViewController controller(delegate());
        pressOK(controller);
        EXPECT_EQ(closes, 1);
        // Visible only if it was before the click: the busy panel stays open, and in the other two
        // cases none appears.
        EXPECT_EQ(panel->isVisible(), c.panelBusy);
        EXPECT_EQ(panel->windowTitle(), QStringLiteral("someone else's"));
        // Hidden again so that the next round does not begin with a busy panel.
        panel->hide();
    }
}
