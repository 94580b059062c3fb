/*
 * Drives the contents of three promotion popovers with mouse clicks and checks what each click
 * leaves behind: stored settings, signals, notifications, store pages and lines in the usage log.
 * The popovers do not close themselves in the first two tests but ask for it by signal, so spies
 * are attached before the click. The last test goes through the shared PromoteRefloManager and its
 * real popover, so there visibility is checked directly.
 */
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/QNPasteboardMonitor.h"
#include "app/Promotion/BundledPage.h"
#include "app/Promotion/PromoteRefloManager.h"
#include "app/Promotion/PromoteRefloViewController.h"
#include "app/Promotion/PromoteStikkoViewController.h"
#include "app/Promotion/ReferIOSViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UsageReports.h"
#include "platform/widgets/Popover.h"
#include "tests/app/Promotion/PromotionTestSupport.h"

#include <QCheckBox>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A missing child is reported by name but still returned as null, so the name is in the output
// even if the caller then crashes on the pointer.
template <class T>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void closeBundledPages() {
    for (QDialog* dialog : bundledPageDialogs())
        dialog->reject();
}

} // namespace

TEST(ReferIOS, TickingRecordsTheInstallTellsTheFooterAndCloses) {
    // Has to come before the controller is built, because the label is expected to show this name.
    QCoreApplication::setApplicationName(QStringLiteral("Braxen"));
    ReferIOSViewController refer;
    refer.show();
    EXPECT_EQ(child<QLabel>(&refer, "iOSName")->text(), QStringLiteral("Braxen"));
    EXPECT_FALSE(child<QLabel>(&refer, "scanTips")->text().isEmpty());
    QCheckBox* box = child<QCheckBox>(&refer, "alreadyInstall");
    EXPECT_FALSE(box->isChecked());

    QObject context;
    int told = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("refreshiPhoneInstalledStatus"), nullptr, &context, [&told](const auto&) { ++told; });
    QSignalSpy dismissed(&refer, &ReferIOSViewController::dismissRequested);
    QTest::mouseClick(box, Qt::LeftButton);
    // The fallback is false, so true can only come from a stored value.
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("alreadyInstalliPhone"), false));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(dismissed.size(), 1);

    QTest::mouseClick(box, Qt::LeftButton); // clearing it writes nothing
    EXPECT_TRUE(QNDefaults::boolean(QStringLiteral("alreadyInstalliPhone"), false));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(dismissed.size(), 1);
}

TEST(PromoteStikko, TheCheckBoxAndTheDownloadButtonActAsTheyShould) {
    // An invalid pasteMonitor means that the click must leave the setting unwritten, and a null
    // event that no usage event may be sent.
    struct Case {
        const char* click;
        bool tickFirst;
        QVariant pasteMonitor;
        int stops;
        const char* event;
    };
    // In the third row the box is already ticked when the download is clicked: the monitor is
    // asked to stop once, yet the setting stays unwritten. Ticking alone therefore stores nothing;
    // only a click on the box does.
    const Case cases[] = {
        {"btnNotRemind", false, false, 1, "PastePromote_NotRemind"}, // the click ticks it
        {"btnNotRemind", true, true, 0, "PastePromote_NotRemind"},   // the click clears it
        {"btnDowload", true, QVariant(), 1, "PastePromote_OpenStore"},
        {"btnClose", false, QVariant(), 0, nullptr},
    };
    for (const Case& c : cases) {
        // Clears what the previous row stored, so that each row starts without the setting.
        QNDefaults::set(QVariant(), QStringLiteral("enablePasteMonitor"));
        PromoteStikkoViewController promotion;
        promotion.show();
        EXPECT_FALSE(child<QLabel>(&promotion, "lblTitle2")->text().isEmpty());
        // Done before the spies exist, so anything emitted by this preparation is not counted as
        // an effect of the click.
        child<QCheckBox>(&promotion, "btnNotRemind")->setChecked(c.tickFirst);
        QSignalSpy events(&promotion, &PromoteStikkoViewController::usageEvent);
        QSignalSpy stops(&promotion, &PromoteStikkoViewController::stopPasteboardMonitorRequested);
        QSignalSpy closes(&promotion, &PromoteStikkoViewController::closeRequested);
        QTest::mouseClick(promotion.findChild<QAbstractButton*>(QString::fromLatin1(c.click)),
                          Qt::LeftButton);
        EXPECT_EQ(QNDefaults::object(QStringLiteral("enablePasteMonitor")), c.pasteMonitor) << c.click;
        EXPECT_EQ(stops.size(), c.stops) << c.click;
        EXPECT_EQ(closes.size(), 1) << c.click;
        EXPECT_EQ(events.size(), c.event ? 1 : 0) << c.click;
        // EXPECT lets the test run on after a wrong count, and first() on an empty list would then
        // be invalid.
        if (c.event && !events.isEmpty()) {
            EXPECT_EQ(events.first().first().toString(), QString::fromLatin1(c.event));
        }
        // The monitor stays idle: the promotion only ever clears a timer that nothing started.
        EXPECT_EQ(QNPasteboardMonitor::shared().timer(), nullptr) << c.click;
        EXPECT_EQ(QNPasteboardMonitor::shared().lastChangeCount(), 0) << c.click;
        EXPECT_EQ(QNPasteboardMonitor::shared().pasteboard(), QGuiApplication::clipboard()) << c.click;
        const bool storeShown = !bundledPageDialogs().isEmpty();
        EXPECT_EQ(storeShown, QLatin1String(c.click) == QLatin1String("btnDowload")) << c.click;
        // A store page left open would make the next row see one it did not cause.
        closeBundledPages();
    }
}

// The usage file's events named "PromoteReflo", by their "Action".
QStringList recordedRefloActions() {
    QFile file(platform::UsageReports::filePath());
    QStringList actions;
    if (!file.open(QIODevice::ReadOnly))
        return actions;
    // Each line is one JSON object. A line that does not parse, such as the empty one after the
    // last line break, becomes an empty object without an event name and is skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (event.value(QStringLiteral("event")).toString() == QLatin1String("PromoteReflo"))
            actions << event.value(QStringLiteral("properties"))
                           .toObject()
                           .value(QStringLiteral("Action"))
                           .toString();
    }
    return actions;
}

TEST(PromoteReflo, NeverRemindStopsTheSearchAndTryKeepsThePopover) {
    // Started before any click, since the end of the test reads the events back from the usage
    // file.
    platform::UsageReports::start(QStringLiteral("tester"), QStringLiteral("SE"));
    PromoteRefloManager& manager = PromoteRefloManager::shared();
    PromoteRefloViewController& content = manager.content();
    EXPECT_EQ(child<QLabel>(&content, "titleLabel")->text(), QStringLiteral("Show your screen on "))
        << "the device name is empty";
    // The popover has to be open first; otherwise the later check that ticking the box hides it
    // would prove nothing.
    manager.popover().showRelativeTo(QRect(100, 10, 20, 20));
    ASSERT_TRUE(manager.popover().isVisible());

    QSignalSpy events(&content, &PromoteRefloViewController::usageEvent);
    QTest::mouseClick(child<QPushButton>(&content, "tryBtn"), Qt::LeftButton);
    ASSERT_EQ(events.size(), 1);
    // The signal carries the event name as argument 0 and a map of properties as argument 1.
    EXPECT_EQ(events.first().at(1).toMap().value(QStringLiteral("Action")), QStringLiteral("try"));
    EXPECT_TRUE(manager.popover().isVisible());
    EXPECT_EQ(bundledPageDialogs().size(), 1);
    closeBundledPages();

    QCheckBox* never = child<QCheckBox>(&content, "neverRemindBtn");
    QTest::mouseClick(never, Qt::LeftButton);
    // Ticking "never" stores false, since the setting says whether the search is on. Comparing
    // with QVariant(false) also tells a stored false from a setting that was never written, which
    // would be an invalid value.
    EXPECT_EQ(QNDefaults::object(QStringLiteral("enableRefloMonitor")), QVariant(false));
    EXPECT_FALSE(manager.popover().isVisible());
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(1).at(0).toString(), QStringLiteral("PromoteReflo"));
    EXPECT_EQ(events.at(1).at(1).toMap().value(QStringLiteral("Action")), QStringLiteral("neverRemind"));

    QTest::mouseClick(never, Qt::LeftButton);
    // Clearing the box turns the search on again, but sends no event, so the count stays at 2.
    EXPECT_EQ(QNDefaults::object(QStringLiteral("enableRefloMonitor")), QVariant(true));
    EXPECT_EQ(events.size(), 2) << "clearing it does nothing else";
    // Both reach the usage log.
    EXPECT_EQ(recordedRefloActions(), (QStringList{QStringLiteral("try"), QStringLiteral("neverRemind")}));
}
