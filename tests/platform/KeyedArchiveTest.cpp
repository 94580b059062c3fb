/*
 * Archives objects to bytes, reads them back and feeds the reader damaged input. Sample is the
 * object that makes the trip: encode writes its fields under names, and decode, registered through
 * setClass, rebuilds it from the same names. The reader builds an object only if the caller's set
 * allows its class, so the tests vary that set as well as the bytes. The second test also writes
 * archives by hand as property lists, in which objects sit in one list and point to each other by
 * index.
 */
#include "platform/core/KeyedArchive.h"

#include "platform/core/PropertyList.h"

#include <QDateTime>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;

namespace {

/// A class of the test's own with every kind of field.
class Sample final : public KeyedArchivable {
public:
    qint64 number = 0;
    QVariant payload;
    // The object's own class comes first, then its base. The first name is the one setClass
    // registers for decoding.
    QStringList archivedClassNames() const override {
        return {QStringLiteral("Test.Sample"), QStringLiteral("NSObject")};
    }
    void encode(KeyedEncoder& coder) const override {
        coder.encodeInteger(number, QStringLiteral("number"));
        // Written as true without exception, so that decode can treat any other value as a broken
        // object.
        coder.encodeBool(true, QStringLiteral("flag"));
        coder.encodeObject(payload, QStringLiteral("payload"));
    }
    static KeyedObject decode(const KeyedDecoder& coder) {
        auto sample = std::make_shared<Sample>();
        sample->number = coder.decodeInteger(QStringLiteral("number"));
        // A null result stands for an object that could not be made from its fields; the archive
        // as a whole may still be readable.
        if (!coder.decodeBool(QStringLiteral("flag")))
            return nullptr;
        sample->payload = coder.decodeObject(QStringLiteral("payload"));
        return sample;
    }
};

// Classes are allowed by the name they were registered under, hence Sample and not Test.Sample.
// Strings, numbers, byte arrays and null values need no entry, as the round trip below shows.
const QSet<QString> everything{QStringLiteral("Sample"), KeyedArchive::arrayClass,
                               KeyedArchive::dictionaryClass, KeyedArchive::urlClass,
                               KeyedArchive::dateClass};

} // namespace

TEST(KeyedArchive, ObjectsOfEveryKindSurviveARoundTrip) {
    // Ties the archived name to the local name and to the function that builds the object. Both
    // tests do this for themselves, so neither depends on the other having run.
    KeyedArchive::setClass(QStringLiteral("Test.Sample"), QStringLiteral("Sample"), &Sample::decode);
    auto inner = std::make_shared<Sample>();
    inner->number = -3;
    inner->payload = QStringLiteral("shared");
    auto sample = std::make_shared<Sample>();
    // 2 to the power of 40 does not fit in 32 bits, so a narrowed integer would show up in the
    // comparison.
    sample->number = 1LL << 40;
    // One list mixes all the kinds of value, among them an empty list inside a map, a null value,
    // a URL with an escaped space and a time with milliseconds. The text "shared" occurs here and
    // again inside the nested object, and must come back in both places.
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
    // Stops the test on a wrong size, because the checks below index up to items[9].
    ASSERT_EQ(items.size(), 10);
    const QVariantList expected = sample->payload.toList();
    // Items 0 to 8 compare by value. Item 9 holds a pointer to a newly built object, which cannot
    // equal the original pointer, so its fields are compared instead.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(items[i], expected[i]) << "item " << i << " " << items[i].metaType().name();
    const auto innerCopy = std::dynamic_pointer_cast<const Sample>(items[9].value<KeyedObject>());
    ASSERT_TRUE(innerCopy);
    EXPECT_EQ(innerCopy->number, -3);
    EXPECT_EQ(innerCopy->payload, QStringLiteral("shared"));

    // Only what the caller allows is built.
    EXPECT_FALSE(KeyedArchive::unarchive(*bytes, {KeyedArchive::arrayClass}).has_value());
    // Taking away the URL class alone is enough to fail the whole archive; the list is not
    // returned with a gap.
    EXPECT_FALSE(
        KeyedArchive::unarchive(*bytes, everything - QSet<QString>{KeyedArchive::urlClass}).has_value());
    // An object whose fields do not make one decodes as the null object, not as damage.
    KeyedArchive::setClass(QStringLiteral("Test.Refused"), QStringLiteral("Sample"),
                           [](const KeyedDecoder&) { return KeyedObject(); });
    // Writes a class name and no fields. That name is registered under the local name Sample, so
    // the allowed set lets it through and the null comes from the builder itself.
    struct Refused final : KeyedArchivable {
        QStringList archivedClassNames() const override { return {QStringLiteral("Test.Refused")}; }
        void encode(KeyedEncoder&) const override {}
    };
    const auto refusedBytes =
        KeyedArchive::archive(QVariantList{QVariant::fromValue(KeyedObject(std::make_shared<Refused>()))});
    ASSERT_TRUE(refusedBytes);
    // The list keeps its single place, now holding a null value, and the result as a whole is
    // still present.
    EXPECT_EQ(KeyedArchive::unarchive(*refusedBytes, everything), QVariant(QVariantList{QVariant()}));
}

TEST(KeyedArchive, DamagedArchivesYieldNothingAndNeverCrash) {
    KeyedArchive::setClass(QStringLiteral("Test.Sample"), QStringLiteral("Sample"), &Sample::decode);
    const auto uid = [](quint64 value) { return QVariant::fromValue(PropertyListUid{value}); };
    // Wraps a list of objects in the outer dictionary of an archive. The root is reference 1
    // unless one is given, because index 0 holds $null by convention.
    const auto archiveOf = [&](const QVariantList& objects, const QVariant& root = QVariant()) {
        return *PropertyList::serialize(QVariantMap{
            {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
            {QStringLiteral("$version"), 100000},
            {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), root.isValid() ? root : uid(1)}}},
            {QStringLiteral("$objects"), objects},
        });
    };
    // Class record for the array cases. It follows $null and the array itself, so it has index 2,
    // which is what uid(2) in them points to.
    const QVariantMap arrayClass{{QStringLiteral("$classname"), QStringLiteral("NSArray")},
                                 {QStringLiteral("$classes"), QStringList{QStringLiteral("NSArray")}}};
    // The inputs range from bytes that do not parse to well-formed lists with wrong references. In
    // the array that holds itself, object 1 lists uid(1) as its element, so a reader that followed
    // references without keeping track would never come to an end.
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
    // The results of both loops are ignored on purpose: what counts is that each call returns.
    for (qsizetype length = 0; length < good.size(); ++length)
        (void)KeyedArchive::unarchive(good.first(length), everything);
    for (qsizetype at = 0; at < good.size(); ++at) {
        // Flips the lowest bit, the highest bit and all bits of the byte. A changed byte can still
        // leave a valid archive, as when the letter x, 0x78, becomes y, 0x79, so no failure is
        // demanded here.
        for (const char flip : {char(0x01), char(0x80), char(0xff)}) {
            QByteArray bad = good;
            bad[at] = char(bad[at] ^ flip);
            (void)KeyedArchive::unarchive(bad, everything);
        }
    }
    // The intact bytes still decode, so the loops did start from a readable archive and the failed
    // attempts left nothing behind that hinders a later one.
    EXPECT_TRUE(KeyedArchive::unarchive(good, everything).has_value());
}
