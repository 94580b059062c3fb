#include "platform/core/PropertyList.h"

#include "platform/core/KeyedArchive.h"

#include <QDateTime>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A binary property list from its objects (already encoded) with one-byte references.
QByteArray binaryList(const QList<QByteArray>& objects) {
    QByteArray bytes("bplist00");
    QList<int> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(int(bytes.size()));
        bytes += object;
    }
    const int tableOffset = int(bytes.size());
    for (int offset : offsets) {
        bytes.append(char((offset >> 8) & 0xff));
        bytes.append(char(offset & 0xff));
    }
    QByteArray trailer(6, '\0');
    trailer.append(char(2)); // offset size
    trailer.append(char(2)); // reference size
    const auto be64 = [](quint64 value) {
        QByteArray out(8, '\0');
        for (int i = 7; i >= 0; --i, value >>= 8)
            out[i] = char(value & 0xff);
        return out;
    };
    return bytes + trailer + be64(quint64(objects.size())) + be64(0) + be64(quint64(tableOffset));
}

QByteArray arrayOf(const QList<int>& references) {
    QByteArray object(1, char(0xA0 | references.size()));
    for (int reference : references) {
        object.append(char((reference >> 8) & 0xff));
        object.append(char(reference & 0xff));
    }
    return object;
}

} // namespace

TEST(PropertyList, HostileShapesAreRefusedWithoutCrashing) {
    // Each array refers to the next: deeper than any settings file of ours.
    QList<QByteArray> deep;
    for (int i = 0; i < 5000; ++i)
        deep.append(i + 1 < 5000 ? arrayOf({i + 1}) : arrayOf({}));
    // Each array refers twice to the next: 40 objects unfold into 2^40 nodes.
    QList<QByteArray> doubling;
    for (int i = 0; i < 40; ++i)
        doubling.append(i + 1 < 40 ? arrayOf({i + 1, i + 1}) : arrayOf({}));
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"deep binary", binaryList(deep)},
        {"exponential binary", binaryList(doubling)},
        {"binary cycle", binaryList({arrayOf({0})})},
        {"reference out of range", binaryList({arrayOf({7})})},
        {"deep xml", "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(5000) +
                         QByteArray("</array>").repeated(5000) + "</plist>"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(PropertyList::parse(c.bytes).has_value()) << c.name;
    EXPECT_TRUE(PropertyList::parse(binaryList({arrayOf({1, 1}), arrayOf({})})).has_value())
        << "a shared reference of modest size is fine";
}

namespace {

/// A class of the test's own with every kind of field.
class Sample final : public KeyedArchivable {
public:
    qint64 number = 0;
    QVariant payload;
    QStringList archivedClassNames() const override {
        return {QStringLiteral("Test.Sample"), QStringLiteral("NSObject")};
    }
    void encode(KeyedEncoder& coder) const override {
        coder.encodeInteger(number, QStringLiteral("number"));
        coder.encodeBool(true, QStringLiteral("flag"));
        coder.encodeObject(payload, QStringLiteral("payload"));
    }
    static KeyedObject decode(const KeyedDecoder& coder) {
        auto sample = std::make_shared<Sample>();
        sample->number = coder.decodeInteger(QStringLiteral("number"));
        if (!coder.decodeBool(QStringLiteral("flag")))
            return nullptr;
        sample->payload = coder.decodeObject(QStringLiteral("payload"));
        return sample;
    }
};

const QSet<QString> everything{QStringLiteral("Sample"), KeyedArchive::arrayClass,
                               KeyedArchive::dictionaryClass, KeyedArchive::urlClass,
                               KeyedArchive::dateClass};

} // namespace

TEST(KeyedArchive, ObjectsOfEveryKindSurviveARoundTrip) {
    KeyedArchive::setClass(QStringLiteral("Test.Sample"), QStringLiteral("Sample"), &Sample::decode);
    auto inner = std::make_shared<Sample>();
    inner->number = -3;
    inner->payload = QStringLiteral("shared");
    auto sample = std::make_shared<Sample>();
    sample->number = 1LL << 40;
    sample->payload = QVariantList{
        QStringLiteral("text"),
        QStringLiteral("shared"),
        QVariant(qint64(7)),
        QVariant(2.5),
        QByteArray("\x00\x01", 2),
        QUrl(QStringLiteral("file:///a%20b/c.zip")),
        QDateTime::fromString(QStringLiteral("2030-01-02T03:04:05.500Z"), Qt::ISODateWithMs),
        QVariantMap{{QStringLiteral("key"), QVariantList{}}},
        QVariant(),
        QVariant::fromValue(KeyedObject(inner)),
    };
    const auto bytes = KeyedArchive::archive(KeyedObject(sample));
    ASSERT_TRUE(bytes);
    const auto decoded = KeyedArchive::unarchive(*bytes, everything);
    ASSERT_TRUE(decoded);
    const auto copy = std::dynamic_pointer_cast<const Sample>(decoded->value<KeyedObject>());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->number, sample->number);
    const QVariantList items = copy->payload.toList();
    ASSERT_EQ(items.size(), 10);
    const QVariantList expected = sample->payload.toList();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(items[i], expected[i]) << "item " << i << " " << items[i].metaType().name();
    const auto innerCopy = std::dynamic_pointer_cast<const Sample>(items[9].value<KeyedObject>());
    ASSERT_TRUE(innerCopy);
    EXPECT_EQ(innerCopy->number, -3);
    EXPECT_EQ(innerCopy->payload, QStringLiteral("shared"));

    // Only what the caller allows is built.
    EXPECT_FALSE(KeyedArchive::unarchive(*bytes, {KeyedArchive::arrayClass}).has_value());
    EXPECT_FALSE(
        KeyedArchive::unarchive(*bytes, everything - QSet<QString>{KeyedArchive::urlClass}).has_value());
    // An object whose fields do not make one decodes as the null object, not as damage.
    auto refused = std::make_shared<Sample>();
    KeyedArchive::setClass(QStringLiteral("Test.Refused"), QStringLiteral("Sample"),
                           [](const KeyedDecoder&) { return KeyedObject(); });
    struct Refused final : KeyedArchivable {
        QStringList archivedClassNames() const override { return {QStringLiteral("Test.Refused")}; }
        void encode(KeyedEncoder&) const override {}
    };
    const auto refusedBytes =
        KeyedArchive::archive(QVariantList{QVariant::fromValue(KeyedObject(std::make_shared<Refused>()))});
    ASSERT_TRUE(refusedBytes);
    EXPECT_EQ(KeyedArchive::unarchive(*refusedBytes, everything), QVariant(QVariantList{QVariant()}));
}

TEST(KeyedArchive, DamagedArchivesYieldNothingAndNeverCrash) {
    KeyedArchive::setClass(QStringLiteral("Test.Sample"), QStringLiteral("Sample"), &Sample::decode);
    const auto uid = [](quint64 value) { return QVariant::fromValue(PropertyListUid{value}); };
    const auto archiveOf = [&](const QVariantList& objects, const QVariant& root = QVariant()) {
        return *PropertyList::serialize(QVariantMap{
            {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
            {QStringLiteral("$version"), 100000},
            {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), root.isValid() ? root : uid(1)}}},
            {QStringLiteral("$objects"), objects},
        });
    };
    const QVariantMap arrayClass{{QStringLiteral("$classname"), QStringLiteral("NSArray")},
                                 {QStringLiteral("$classes"), QStringList{QStringLiteral("NSArray")}}};
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"no property list", QByteArray("bplist00 but no more")},
        {"a plain dictionary", *PropertyList::serialize(QVariantMap{{QStringLiteral("a"), 1}})},
        {"root out of range", archiveOf({QStringLiteral("$null")}, uid(9))},
        {"root is no reference", archiveOf({QStringLiteral("$null")}, 1)},
        {"array that holds itself",
         archiveOf({QStringLiteral("$null"),
                    QVariantMap{{QStringLiteral("$class"), uid(2)},
                                {QStringLiteral("NS.objects"), QVariantList{uid(1)}}},
                    arrayClass})},
        {"class reference to a string",
         archiveOf({QStringLiteral("$null"), QVariantMap{{QStringLiteral("$class"), uid(0)}}})},
        {"unknown class", archiveOf({QStringLiteral("$null"), QVariantMap{{QStringLiteral("$class"), uid(2)}},
                                     QVariantMap{{QStringLiteral("$classname"), QStringLiteral("Evil")}}})},
        {"array objects no list",
         archiveOf({QStringLiteral("$null"),
                    QVariantMap{{QStringLiteral("$class"), uid(2)}, {QStringLiteral("NS.objects"), 4}},
                    arrayClass})},
        {"array element no reference",
         archiveOf({QStringLiteral("$null"),
                    QVariantMap{{QStringLiteral("$class"), uid(2)},
                                {QStringLiteral("NS.objects"), QVariantList{4}}},
                    arrayClass})},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(KeyedArchive::unarchive(c.bytes, everything).has_value()) << c.name;

    // Every truncation and every flipped byte of a real archive.
    auto sample = std::make_shared<Sample>();
    sample->payload = QVariantList{QUrl(QStringLiteral("file:///x")), QVariantMap{{QStringLiteral("k"), 1}}};
    const QByteArray good = *KeyedArchive::archive(KeyedObject(sample));
    for (qsizetype length = 0; length < good.size(); ++length)
        (void)KeyedArchive::unarchive(good.first(length), everything);
    for (qsizetype at = 0; at < good.size(); ++at) {
        for (const char flip : {char(0x01), char(0x80), char(0xff)}) {
            QByteArray bad = good;
            bad[at] = char(bad[at] ^ flip);
            (void)KeyedArchive::unarchive(bad, everything);
        }
    }
    EXPECT_TRUE(KeyedArchive::unarchive(good, everything).has_value());
}
