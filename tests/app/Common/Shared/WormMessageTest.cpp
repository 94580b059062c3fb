#include "app/Common/Shared/WormMessage.h"

#include "platform/core/PropertyList.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs a Python script with the given arguments; returns its standard output and error.
QString runPython(const char* script, const QStringList& arguments) {
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("python3"),
                 QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAll()).trimmed();
}

const QList<QUrl> selection{QUrl::fromLocalFile(QStringLiteral("/home/u/My Files/a.zip")),
                            QUrl::fromLocalFile(QStringLiteral("/tmp/压缩.7z"))};

} // namespace

TEST(WormMessage, ItsArchiveIsTheKeyedArchiveThatOtherReadersKnow) {
    const auto bytes = platform::KeyedArchive::archive(
        platform::KeyedObject(std::make_shared<WormMessage>(WormMessageAction::preview, selection)));
    ASSERT_TRUE(bytes);
    const QString path =
        TestSession::instance().makeFolder(QStringLiteral("message")) + QStringLiteral("/m.archive");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();

    const char* check = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    assert f.read(8) == b'bplist00', 'not a binary property list'
    f.seek(0)
    a = plistlib.load(f)
assert a['$archiver'] == 'NSKeyedArchiver' and a['$version'] == 100000
o = a['$objects']
assert o[0] == '$null'
root = o[a['$top']['root'].data]
cls = o[root['$class'].data]
assert cls['$classname'] == 'QNFinderExtension_Vanto.WormMessage', cls
assert cls['$classes'] == ['QNFinderExtension_Vanto.WormMessage', 'NSObject']
assert root['action'] == 2 and type(root['action']) is int
array = o[root['selectedUrls'].data]
assert o[array['$class'].data]['$classname'] == 'NSArray'
urls = []
for ref in array['NS.objects']:
    url = o[ref.data]
    assert o[url['$class'].data]['$classname'] == 'NSURL'
    assert o[url['NS.base'].data] == '$null'
    urls.append(o[url['NS.relative'].data])
print(' '.join(urls))
)";
    EXPECT_EQ(runPython(check, {path}),
              QStringLiteral("file:///home/u/My%20Files/a.zip file:///tmp/%E5%8E%8B%E7%BC%A9.7z"));
}

TEST(WormMessage, AnArchiveWrittenByAnotherWriterDecodes) {
    const QString path =
        TestSession::instance().makeFolder(QStringLiteral("message")) + QStringLiteral("/m.archive");
    const char* write = R"(
import plistlib, sys
from plistlib import UID
objects = ['$null',
    {'$class': UID(2), 'action': 1, 'selectedUrls': UID(3)},
    {'$classname': 'QNFinderExtension_Vanto.WormMessage',
     '$classes': ['QNFinderExtension_Vanto.WormMessage', 'NSObject']},
    {'NS.objects': [UID(4), UID(6)], '$class': UID(8)},
    {'NS.base': UID(0), 'NS.relative': UID(5), '$class': UID(7)},
    'file:///home/u/My%20Files/a.zip',
    {'NS.base': UID(0), 'NS.relative': UID(9), '$class': UID(7)},
    {'$classname': 'NSURL', '$classes': ['NSURL', 'NSObject']},
    {'$classname': 'NSMutableArray', '$classes': ['NSMutableArray', 'NSArray', 'NSObject']},
    'file:///tmp/%E5%8E%8B%E7%BC%A9.7z']
archive = {'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': {'root': UID(1)}, '$objects': objects}
with open(sys.argv[1], 'wb') as f:
    plistlib.dump(archive, f, fmt=plistlib.FMT_BINARY)
print('written')
)";
    ASSERT_EQ(runPython(write, {path}), QStringLiteral("written"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    EXPECT_FALSE(platform::KeyedArchive::unarchive(bytes, WormMessage::archiveClasses()).has_value())
        << "the plug-in's class name decodes only once it is registered";
    WormMessage::registerArchivedClassName();
    const auto decoded = platform::KeyedArchive::unarchive(bytes, WormMessage::archiveClasses());
    ASSERT_TRUE(decoded);
    const auto message = WormMessage::fromObject(*decoded);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->action(), WormMessageAction::archive);
    EXPECT_EQ(message->selectedUrls(), selection);
}

TEST(WormMessage, DecodingFallsBackToExtractAndNeedsAListOfUrls) {
    WormMessage::registerArchivedClassName();
    // A writer of the test's own that puts any fields under the message's class name.
    struct Fields final : platform::KeyedArchivable {
        std::function<void(platform::KeyedEncoder&)> write;
        QStringList archivedClassNames() const override { return {WormMessage::archivedClassName}; }
        void encode(platform::KeyedEncoder& coder) const override { write(coder); }
    };
    const auto decode = [](std::function<void(platform::KeyedEncoder&)> write) {
        auto fields = std::make_shared<Fields>();
        fields->write = std::move(write);
        const auto decoded = platform::KeyedArchive::unarchive(
            *platform::KeyedArchive::archive(platform::KeyedObject(fields)), WormMessage::archiveClasses());
        return decoded ? WormMessage::fromObject(*decoded) : nullptr;
    };
    const QVariantList urls{QUrl(QStringLiteral("file:///a.zip"))};
    for (const qint64 action : {7LL, -1LL, 3LL}) {
        const auto message = decode([&](platform::KeyedEncoder& c) {
            c.encodeInteger(action, QStringLiteral("action"));
            c.encodeObject(urls, QStringLiteral("selectedUrls"));
        });
        ASSERT_TRUE(message) << action;
        EXPECT_EQ(message->action(), WormMessageAction::extract) << action;
    }
    const auto noAction =
        decode([&](platform::KeyedEncoder& c) { c.encodeObject(urls, QStringLiteral("selectedUrls")); });
    ASSERT_TRUE(noAction);
    EXPECT_EQ(noAction->action(), WormMessageAction::extract);

    EXPECT_FALSE(decode([](platform::KeyedEncoder& c) { c.encodeInteger(1, QStringLiteral("action")); }))
        << "no selectedUrls";
    EXPECT_FALSE(decode([](platform::KeyedEncoder& c) {
        c.encodeObject(QStringList{QStringLiteral("file:///a.zip")}, QStringLiteral("selectedUrls"));
    })) << "strings in place of URLs";
    EXPECT_FALSE(decode([](platform::KeyedEncoder& c) {
        c.encodeObject(QUrl(QStringLiteral("file:///a.zip")), QStringLiteral("selectedUrls"));
    })) << "one URL in place of a list";
}
