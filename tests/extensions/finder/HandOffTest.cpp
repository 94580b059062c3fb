// The plug-in as the file manager loads it: the built module in a small host that goes through the
// real libnautilus-extension, choosing an item of its menu, with a stand-in for the application
// that either runs (owns the "launched" name and listens on the channel) or is started by its
// address through a desktop entry of the test's own.
#include "app/Common/Shared/AppGroupDefaults.h"
#include "app/Common/Shared/GlobalVariables.h"
#include "app/Common/Shared/MessageChannel.h"
#include "app/Common/Shared/WormMessage.h"
#include "extensions/finder/FinderSync.h"
#include "platform/core/AppGroupSuite.h"
#include "platform/core/SingleInstance.h"
#include "tests/support/TestSession.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct HandOffCase {
    const char* item;
    QString fileName;
    WormMessageAction action;
    QString title; // with %1 for the file's name
};

// Names that a careless hand-off would change: a mnemonic mark, per-cent signs that look like
// escapes and formats, quotation marks and a line break.
const QString archiveName = QStringLiteral("my_file 50%d %41 \"q\"\nx.zip");
const QString plainName = QStringLiteral("notes_1 100%.txt");

// What the host prints for a label (g_strescape, for the characters used here).
QString escaped(QString text) {
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

// Names the case after its item in test output.
void PrintTo(const HandOffCase& c, std::ostream* os) {
    *os << c.item;
}

class HandOff : public ::testing::TestWithParam<HandOffCase> {
protected:
    void SetUp() override {
        m_folder = TestSession::instance().makeFolder(QStringLiteral("selection"));
        m_file = m_folder + QLatin1Char('/') + GetParam().fileName;
        QFile file(m_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("content");
    }

    // Runs the host on the module, choosing the case's item; returns the host's menu lines.
    QStringList chooseItem() {
        QProcess host;
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(TestSession::buildDir() + QStringLiteral("/tests/braxen-nautilus-host"),
                   {TestSession::buildDir() + QStringLiteral("/lib/libbraxen-nautilus.so"),
                    QStringLiteral("--activate"), QStringLiteral("Braxen::") + QLatin1String(GetParam().item),
                    m_file});
        // The host runs while our own event loop serves the channel and the bus.
        const bool finished = QTest::qWaitFor([&] { return host.state() == QProcess::NotRunning; }, 30000);
        EXPECT_TRUE(finished);
        EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(host.exitCode(), 0);
        return QString::fromUtf8(host.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void expectLabelShown(const QStringList& lines) {
        const HandOffCase& c = GetParam();
        QString title = c.title;
        title.replace(QStringLiteral("%1"), QFileInfo(m_file).fileName());
        const QString label = FinderSync::menuLabel(title);
        EXPECT_TRUE(lines.contains(QStringLiteral("Braxen::") + QLatin1String(c.item) + QLatin1Char('\t') +
                                   escaped(label)))
            << lines.join(QLatin1Char('|')).toStdString();
    }

    void expectParkedAndOpened();

    QString m_folder;
    QString m_file;
};

class RunningBraxen : public HandOff {};
class BraxenNotRunning : public HandOff {};
class LaunchingBraxen : public HandOff {};

TEST_P(RunningBraxen, GetsTheRequestOnTheChannel) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerService(platform::SingleInstance::launchedName()));
    WormMessage::registerArchivedClassName();
    QObject context;
    std::shared_ptr<const WormMessage> received;
    const MessageChannel channel = MessageChannel::inApplicationGroup();
    ASSERT_TRUE(
        channel.listen(GlobalVariables::RightMouseIdentifier, WormMessage::archiveClasses(), &context,
                       [&](const QVariant& message) { received = WormMessage::fromObject(message); }));

    expectLabelShown(chooseItem());
    ASSERT_TRUE(QTest::qWaitFor([&] { return received != nullptr; }, 10000));
    EXPECT_EQ(received->action(), GetParam().action);
    ASSERT_EQ(received->selectedUrls().size(), 1);
    EXPECT_EQ(received->selectedUrls()[0].toLocalFile(), m_file);
    // The file names the plug-in's class, which the application maps to its own.
    QFile file(channel.messagePath(GlobalVariables::RightMouseIdentifier));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(WormMessage::archivedClassName.toUtf8()));
    // Nothing is parked.
    EXPECT_FALSE(AppGroupDefaults::RightMouseSelectedUrls().has_value());
}

// Started by its address: the request waits in the shared settings.
void HandOff::expectParkedAndOpened() {
    // The stand-in handles the application's scheme and notes the address it was given.
    const QString home = TestSession::instance().home();
    const QString record = home + QStringLiteral("/opened");
    const QString script = m_folder + QStringLiteral("/standin.sh");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && mv '%1.part' '%1'\n")
                       .arg(record)
                       .toUtf8());
        file.setPermissions(file.permissions() | QFile::ExeOwner);
    }
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    {
        QFile entry(applications + QStringLiteral("/braxen-standin.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Stand-in\nExec=%1 %u\n"
                                   "MimeType=x-scheme-handler/kelvratuvikvanto;\nNoDisplay=true\n")
                        .arg(script)
                        .toUtf8());
        QFile defaults(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(defaults).absolutePath()));
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write("[Default Applications]\nx-scheme-handler/kelvratuvikvanto=braxen-standin.desktop\n");
    }

    expectLabelShown(chooseItem());
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(record); }, 15000));
    QFile opened(record);
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(opened.readAll()).toLower(), GlobalVariables::RightMenuUrl.toLower());

    EXPECT_EQ(AppGroupDefaults::RightMouseAction(), GetParam().action);
    // The item is stored as its percent-encoded address, which leads back to the very file.
    const QVariantList stored =
        platform::AppGroupSuite::shared()->object(QStringLiteral("RightMouseSelectedUrlsKey")).toList();
    ASSERT_EQ(stored.size(), 1);
    const QString address = stored[0].toString();
    EXPECT_EQ(address, QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded));
    EXPECT_FALSE(address.contains(QLatin1Char('\n')));
    EXPECT_EQ(QUrl(address, QUrl::StrictMode).toLocalFile(), m_file);
    // No message was sent.
    EXPECT_FALSE(QFileInfo::exists(
        MessageChannel::inApplicationGroup().messagePath(GlobalVariables::RightMouseIdentifier)));
}

TEST_P(BraxenNotRunning, FindsTheRequestParkedAndIsStartedByItsAddress) {
    expectParkedAndOpened();
}

// Running but not yet ready: its listener may not be there, so the request is parked too.
TEST_P(LaunchingBraxen, FindsTheRequestParked) {
    ASSERT_TRUE(QDBusConnection::sessionBus().registerService(GlobalVariables::MainAppIdentifier));
    expectParkedAndOpened();
}

// The Trash and remote places are no folders of ours: the plug-in offers nothing there, as the
// application could neither read what it would be handed nor write beside it.
TEST(PlugInMenu, IsOfferedOnlyForLocalFiles) {
    const QString folder = TestSession::instance().makeFolder(QStringLiteral("local"));
    const QString archive = folder + QStringLiteral("/a.zip");
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const auto menuFor = [](const QStringList& items) {
        QProcess host;
        host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        host.start(TestSession::buildDir() + QStringLiteral("/tests/braxen-nautilus-host"),
                   QStringList{TestSession::buildDir() + QStringLiteral("/lib/libbraxen-nautilus.so")} +
                       items);
        EXPECT_TRUE(host.waitForFinished(30000));
        EXPECT_EQ(host.exitCode(), 0);
        return QString::fromUtf8(host.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    EXPECT_EQ(menuFor({archive}).size(), 2);
    EXPECT_EQ(menuFor({QUrl::fromLocalFile(archive).toString()}).size(), 2);
    for (const QStringList& items : {QStringList{QStringLiteral("trash:///a.zip")},
                                     QStringList{QStringLiteral("sftp://host/home/me/a.zip")},
                                     QStringList{QStringLiteral("smb://server/share/notes.txt")},
                                     QStringList{archive, QStringLiteral("trash:///b.zip")}})
        EXPECT_TRUE(menuFor(items).isEmpty()) << items.join(QLatin1Char(' ')).toStdString();
}

std::string caseName(const ::testing::TestParamInfo<HandOffCase>& info) {
    return info.param.item;
}

const auto cases =
    ::testing::Values(HandOffCase{"decompressionAction", archiveName, WormMessageAction::extract,
                                  QStringLiteral("Braxen: Extract \"%1\"")},
                      HandOffCase{"previewAction", archiveName, WormMessageAction::preview,
                                  QStringLiteral("Braxen: Preview \"%1\"")},
                      HandOffCase{"compressionAction", plainName, WormMessageAction::archive,
                                  QStringLiteral("Braxen: Compress")});

INSTANTIATE_TEST_SUITE_P(Items, RunningBraxen, cases, caseName);
INSTANTIATE_TEST_SUITE_P(Items, BraxenNotRunning, cases, caseName);
INSTANTIATE_TEST_SUITE_P(Items, LaunchingBraxen,
                         ::testing::Values(HandOffCase{"decompressionAction", archiveName,
                                                       WormMessageAction::extract,
                                                       QStringLiteral("Braxen: Extract \"%1\"")}),
                         caseName);

} // namespace
