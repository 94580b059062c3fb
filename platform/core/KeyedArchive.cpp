/*
 * Writes variants and KeyedObjects as a keyed archive and reads such archives back. An archive is
 * a binary property list whose objects stand in one flat list and point at each other by index.
 * Writing goes from archive() through KeyedArchiveWriter::add, which recurses into containers and,
 * through KeyedEncoder, into an object's own encode(); finish() then wraps the list. Reading goes
 * from unarchive() through KeyedArchiveReader::decode, which looks up each object's class in a
 * process-wide, mutex-guarded registry and runs a built-in decoder or a factory. Factories must
 * therefore be registered with setClass() before an archive that needs them is read. On both sides
 * one sticky flag, failed or damaged, turns a problem at any level into an empty optional for the
 * whole call.
 */
#include "platform/core/KeyedArchive.h"

#include "platform/core/PropertyList.h"

#include <QDateTime>
#include <QUrl>
#include <cmath>
#include <mutex>

namespace platform {

namespace {

const QString archiverKey = QStringLiteral("$archiver");
const QString archiverName = QStringLiteral("NSKeyedArchiver");
const QString versionKey = QStringLiteral("$version");
constexpr qint64 formatVersion = 100000;
const QString topKey = QStringLiteral("$top");
const QString rootKey = QStringLiteral("root");
const QString objectsKey = QStringLiteral("$objects");
// Stands at index 0 of every list we write, so a reference of 0 means null in both directions.
const QString nullObject = QStringLiteral("$null");
const QString classKey = QStringLiteral("$class");
const QString classNameKey = QStringLiteral("$classname");
const QString classesKey = QStringLiteral("$classes");
const QString rootClass = QStringLiteral("NSObject");
const QString objectsField = QStringLiteral("NS.objects");
const QString keysField = QStringLiteral("NS.keys");
const QString baseField = QStringLiteral("NS.base");
const QString relativeField = QStringLiteral("NS.relative");
const QString timeField = QStringLiteral("NS.time");
const QString stringField = QStringLiteral("NS.string");
const QString dataField = QStringLiteral("NS.data");

// Message files and the like are small; anything larger is not ours.
constexpr qsizetype maximumArchiveSize = qsizetype(16) * 1024 * 1024;
// Property-list dates count from the first moment of 2001, UTC.
constexpr double referenceDateSeconds = 978307200.0;

bool isUid(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<PropertyListUid>();
}

// These are the number types the code here stores and accepts; Bool counts, so a flag can be read
// as an integer or a double too.
bool isNumber(const QVariant& value) {
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::Double || type == QMetaType::Bool;
}

} // namespace

// ---- Writing

using KeyedArchive::arrayClass;
using KeyedArchive::dateClass;
using KeyedArchive::dictionaryClass;
using KeyedArchive::urlClass;

// Builds the flat object list for one archive. For the list {"a", "a"} it holds the null marker at
// 0, the array at 1, the text "a" at 2 and the array's class at 3; the array's references are {2,
// 2} and the root is 1.
struct KeyedArchiveWriter {
    QVariantList objects{nullObject};
    // Both tables map to indexes in the object list, so a class description or a text is written
    // once and shared. Numbers, data, containers and KeyedObjects get a new entry each time they
    // are added.
    QHash<QString, quint64> classes;
    QHash<QString, quint64> strings;
    int depth = 0;
    // Once set it stays set: add() then does no more work and finish() gives nothing, so the
    // references returned after a failure never reach an archive.
    bool failed = false;

    // Takes the class names from the object's own class up to its ancestors; the first becomes the
    // name that the reader tries first. An empty list or an empty first name fails the archive.
    PropertyListUid classReference(const QStringList& names) {
        if (names.isEmpty() || names.front().isEmpty()) {
            failed = true;
            return {};
        }
        // The separator keeps lists apart that would otherwise join to the same text, such as
        // {"A", "BC"} and {"AB", "C"}.
        const QString key = names.join(QLatin1Char('\n'));
        if (const auto it = classes.constFind(key); it != classes.cend())
            return {*it};
        const quint64 index = quint64(objects.size());
        objects.append(QVariantMap{{classNameKey, names.front()}, {classesKey, names}});
        classes.insert(key, index);
        return {index};
    }

    // Objects refer to their parts, so an object's entry is reserved before its parts are added.
    quint64 reserve() {
        objects.append(QVariant());
        return quint64(objects.size() - 1);
    }

    PropertyListUid builtin(QVariantMap fields, const QString& className) {
        fields.insert(classKey, QVariant::fromValue(classReference({className, rootClass})));
        const quint64 index = reserve();
        objects[qsizetype(index)] = fields;
        return {index};
    }

    // The entry point for every nested value, which keeps the depth count. An invalid variant
    // becomes the null reference.
    PropertyListUid add(const QVariant& object) {
        if (failed)
            return {};
        if (!object.isValid())
            return {0};
        // This also ends an object that encodes itself, directly or through others: nothing here
        // recognizes an object already being written, so such a cycle runs to the limit and fails.
        // Leaves count as a level here but not in the reader.
        if (++depth > PropertyList::maximumDepth) {
            failed = true;
            return {};
        }
        const PropertyListUid reference = addObject(object);
        --depth;
        return reference;
    }

    PropertyListUid addObject(const QVariant& object) {
        if (object.metaType() == QMetaType::fromType<KeyedObject>()) {
            const KeyedObject value = object.value<KeyedObject>();
            if (!value)
                return {0};
            const quint64 index = reserve();
            // The fields gather in a local map, not in the reserved entry, because encode() may
            // add further objects, and a reference into the list would not survive its growth.
            QVariantMap fields;
            KeyedEncoder coder(*this, fields);
            value->encode(coder);
            // Set after encode() has run, so a field the object wrote under the same key is
            // replaced by the real class reference.
            fields.insert(classKey, QVariant::fromValue(classReference(value->archivedClassNames())));
            objects[qsizetype(index)] = fields;
            return {index};
        }
        switch (object.typeId()) {
        case QMetaType::QString: {
            const QString text = object.toString();
            if (const auto it = strings.constFind(text); it != strings.cend())
                return {*it};
            const quint64 index = quint64(objects.size());
            objects.append(text);
            strings.insert(text, index);
            return {index};
        }
        case QMetaType::QByteArray:
            objects.append(object);
            return {quint64(objects.size() - 1)};
        case QMetaType::QUrl: {
            // Written as an absolute URL with no base.
            const quint64 index = reserve();
            const PropertyListUid relative = add(object.toUrl().toString(QUrl::FullyEncoded));
            // The right side of an assignment is evaluated first (since C++17), so
            // classReference() may append to the list before the reference to this entry is taken.
            // The other container cases rely on the same order.
            objects[qsizetype(index)] =
                QVariantMap{{baseField, QVariant::fromValue(PropertyListUid{0})},
                            {relativeField, QVariant::fromValue(relative)},
                            {classKey, QVariant::fromValue(classReference({urlClass, rootClass}))}};
            return {index};
        }
        case QMetaType::QDateTime: {
            // Milliseconds since 1970 become seconds since 2001: midnight UTC on 2 January 2001 is
            // 978393600000 ms, so 978393600 - 978307200 = 86400 is stored.
            const double seconds =
                double(object.toDateTime().toMSecsSinceEpoch()) / 1000.0 - referenceDateSeconds;
            return builtin({{timeField, seconds}}, dateClass);
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            const quint64 index = reserve();
            QVariantList references;
            for (const QVariant& item : object.toList())
                references.append(QVariant::fromValue(add(item)));
            objects[qsizetype(index)] =
                QVariantMap{{objectsField, references},
                            {classKey, QVariant::fromValue(classReference({arrayClass, rootClass}))}};
            return {index};
        }
        case QMetaType::QVariantMap: {
            const quint64 index = reserve();
            QVariantList keys;
            QVariantList values;
            const QVariantMap map = object.toMap();
            // Keys and values go into two parallel lists, matched by position when read. {"k": 5}
            // as root gives the dictionary at 1, "k" at 2, 5 at 3 and the class at 4.
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                keys.append(QVariant::fromValue(add(it.key())));
                values.append(QVariant::fromValue(add(it.value())));
            }
            objects[qsizetype(index)] =
                QVariantMap{{keysField, keys},
                            {objectsField, values},
                            {classKey, QVariant::fromValue(classReference({dictionaryClass, rootClass}))}};
            return {index};
        }
        default:
            // Other types are accepted when normalized() makes a number of them; the rest fail the
            // whole archive rather than being dropped from it.
            if (const auto number = PropertyList::normalized(object); number && isNumber(*number)) {
                objects.append(*number);
                return {quint64(objects.size() - 1)};
            }
            failed = true;
            return {};
        }
    }

    std::optional<QByteArray> finish(PropertyListUid root) {
        if (failed)
            return std::nullopt;
        const QVariantMap archive{
            {archiverKey, archiverName},
            {versionKey, formatVersion},
            {topKey, QVariantMap{{rootKey, QVariant::fromValue(root)}}},
            {objectsKey, objects},
        };
        return PropertyList::serialize(archive, PropertyList::Format::Binary);
    }
};

// Numbers and flags stand directly in the object's field map, while encodeObject() stores a
// reference into the object list. A key must be read with the matching kind of decode call.
void KeyedEncoder::encodeInteger(qint64 value, const QString& key) {
    m_fields.insert(key, value);
}

void KeyedEncoder::encodeBool(bool value, const QString& key) {
    m_fields.insert(key, value);
}

void KeyedEncoder::encodeDouble(double value, const QString& key) {
    m_fields.insert(key, value);
}

void KeyedEncoder::encodeObject(const QVariant& object, const QString& key) {
    m_fields.insert(key, QVariant::fromValue(m_writer.add(object)));
}

// ---- Reading

namespace {

using Builtin = QVariant (*)(KeyedArchiveReader& reader, const QVariantMap& fields);

// What an archived class name leads to: the name checked against the caller's allowed set, and
// either a built-in decoder or, when that is null, a factory.
struct ClassEntry {
    QString ourName;
    Builtin builtin = nullptr;
    KeyedArchive::Factory factory;
};

} // namespace

// Holds the state of one unarchive() call. The object list is filled before decoding starts and
// not changed after, so references into it stay valid through the recursion.
struct KeyedArchiveReader {
    QVariantList objects;
    QSet<QString> allowed;
    // Results of finished class instances by index, null results included, so an object referred
    // to from several places is built once.
    QHash<quint64, QVariant> decoded;
    QSet<quint64> inProgress;
    int depth = 0;
    bool damaged = false;

    QVariant fail() {
        damaged = true;
        return {};
    }

    std::optional<ClassEntry> classOf(const QVariant& reference);

    // Resolves one reference. An invalid result can mean a null object or a failure, and the
    // damaged flag tells which.
    QVariant decode(const QVariant& reference) {
        if (damaged)
            return {};
        // What is not a reference is damage here, so a missing entry in a built-in's fields fails
        // the archive, while KeyedDecoder::decodeObject() checks first and gives null.
        if (!isUid(reference))
            return fail();
        const quint64 index = reference.value<PropertyListUid>().value;
        if (index >= quint64(objects.size()))
            return fail();
        if (const auto it = decoded.constFind(index); it != decoded.cend())
            return *it;
        const QVariant& object = objects.at(qsizetype(index));
        if (index == 0 || object == QVariant(nullObject))
            return {};
        // Plain values need no class and are returned as they stand, without a check against the
        // allowed set.
        if (isNumber(object) || object.typeId() == QMetaType::QString ||
            object.typeId() == QMetaType::QByteArray || object.typeId() == QMetaType::QDateTime)
            return object;
        if (object.typeId() != QMetaType::QVariantMap)
            return fail();
        // An object that refers back to one being decoded: we build no cycles.
        if (inProgress.contains(index) || depth >= PropertyList::maximumDepth)
            return fail();
        const QVariantMap fields = object.toMap();
        const auto entry = classOf(fields.value(classKey));
        if (!entry)
            return fail();
        inProgress.insert(index);
        ++depth;
        QVariant result;
        if (entry->builtin) {
            result = entry->builtin(*this, fields);
        } else {
            const KeyedDecoder coder(*this, fields);
            // A factory that returns null without marking damage yields a null object, and the
            // rest of the archive is still read.
            if (KeyedObject made = entry->factory(coder); made && !damaged)
                result = QVariant::fromValue(made);
        }
        --depth;
        inProgress.remove(index);
        if (damaged)
            return {};
        decoded.insert(index, result);
        return result;
    }

    // A list of references, all decoded; nothing when it is no list.
    std::optional<QVariantList> decodeAll(const QVariant& references) {
        if (references.typeId() != QMetaType::QVariantList) {
            damaged = true;
            return std::nullopt;
        }
        QVariantList items;
        for (const QVariant& reference : references.toList()) {
            items.append(decode(reference));
            if (damaged)
                return std::nullopt;
        }
        return items;
    }
};

namespace {

QVariant decodeArray(KeyedArchiveReader& reader, const QVariantMap& fields) {
    const auto items = reader.decodeAll(fields.value(objectsField));
    return items ? QVariant(*items) : QVariant();
}

QVariant decodeDictionary(KeyedArchiveReader& reader, const QVariantMap& fields) {
    const auto keys = reader.decodeAll(fields.value(keysField));
    const auto values = reader.decodeAll(fields.value(objectsField));
    // Lists of unequal length cannot be paired, so they count as damage. A null key fails the type
    // check below, and of two equal keys the later value wins.
    if (!keys || !values || keys->size() != values->size())
        return reader.fail();
    QVariantMap map;
    for (qsizetype i = 0; i < keys->size(); ++i) {
        if (keys->at(i).typeId() != QMetaType::QString)
            return reader.fail();
        map.insert(keys->at(i).toString(), values->at(i));
    }
    return map;
}

QVariant decodeUrl(KeyedArchiveReader& reader, const QVariantMap& fields) {
    const QVariant relative = reader.decode(fields.value(relativeField));
    // The base is a URL object of its own or null. Our own archives write null there, so the text
    // is used as it is; a URL with a base is resolved against it.
    const QVariant base = fields.contains(baseField) ? reader.decode(fields.value(baseField)) : QVariant();
    if (relative.typeId() != QMetaType::QString || (base.isValid() && base.typeId() != QMetaType::QUrl))
        return reader.fail();
    const QUrl url(relative.toString());
    return base.isValid() ? base.toUrl().resolved(url) : url;
}

QVariant decodeDate(KeyedArchiveReader& reader, const QVariantMap& fields) {
    const QVariant time = fields.value(timeField);
    if (time.typeId() != QMetaType::Double && time.typeId() != QMetaType::LongLong)
        return reader.fail();
    const double msecs = (time.toDouble() + referenceDateSeconds) * 1000.0;
    // The bound lies below the largest qint64, about 9.22e18, so the cast below is defined; NaN
    // and infinity are refused first.
    if (!std::isfinite(msecs) || std::abs(msecs) > 8.64e18)
        return reader.fail();
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs), Qt::UTC);
}

QVariant decodeString(KeyedArchiveReader& reader, const QVariantMap& fields) {
    // The text stands directly in the fields here, not behind a reference, so it is checked by
    // type and not passed to decode().
    const QVariant text = fields.value(stringField);
    return text.typeId() == QMetaType::QString ? text : reader.fail();
}

QVariant decodeData(KeyedArchiveReader& reader, const QVariantMap& fields) {
    const QVariant bytes = fields.value(dataField);
    return bytes.typeId() == QMetaType::QByteArray ? bytes : reader.fail();
}

// Maps archived class names to the way they are decoded. The mutable variants share the entry name
// of their plain class, so allowing arrayClass admits "NSMutableArray" as well.
struct Registry {
    std::mutex mutex;
    QHash<QString, ClassEntry> classes;

    Registry() {
        const auto builtin = [this](const QString& archived, const QString& ours, Builtin decode) {
            classes.insert(archived, ClassEntry{ours, decode, {}});
        };
        using namespace KeyedArchive;
        builtin(arrayClass, arrayClass, decodeArray);
        builtin(QStringLiteral("NSMutableArray"), arrayClass, decodeArray);
        builtin(dictionaryClass, dictionaryClass, decodeDictionary);
        builtin(QStringLiteral("NSMutableDictionary"), dictionaryClass, decodeDictionary);
        builtin(urlClass, urlClass, decodeUrl);
        builtin(dateClass, dateClass, decodeDate);
        builtin(stringClass, stringClass, decodeString);
        builtin(QStringLiteral("NSMutableString"), stringClass, decodeString);
        builtin(dataClass, dataClass, decodeData);
        builtin(QStringLiteral("NSMutableData"), dataClass, decodeData);
    }
};

Registry& registry() {
    // Built on first use, which the language makes safe across threads; the mutex guards the table
    // after that.
    static Registry instance;
    return instance;
}

} // namespace

std::optional<ClassEntry> KeyedArchiveReader::classOf(const QVariant& reference) {
    if (!isUid(reference))
        return std::nullopt;
    const quint64 index = reference.value<PropertyListUid>().value;
    // Index 0 is the null marker and can describe no class. An entry that is no map turns into an
    // empty one and fails the name check below.
    if (index == 0 || index >= quint64(objects.size()))
        return std::nullopt;
    const QVariantMap description = objects.at(qsizetype(index)).toMap();
    const QVariant name = description.value(classNameKey);
    if (name.typeId() != QMetaType::QString)
        return std::nullopt;
    // The class's own name first, then its ancestors', so a subclass we do not know decodes as
    // the nearest class we do.
    QStringList candidates{name.toString()};
    for (const QVariant& ancestor : description.value(classesKey).toList()) {
        if (ancestor.typeId() == QMetaType::QString)
            candidates.append(ancestor.toString());
    }
    Registry& known = registry();
    const std::lock_guard lock(known.mutex);
    for (const QString& candidate : candidates) {
        const auto it = known.classes.constFind(candidate);
        if (it == known.classes.cend())
            continue;
        // The nearest known class decides. When it is not allowed the search stops, even if an
        // ancestor further along the list is allowed.
        if (!allowed.contains(it->ourName))
            return std::nullopt;
        // Returns a copy, so the lock is released before the decoder or factory runs. That code
        // comes back here for nested objects, and a std::mutex still held by the same thread could
        // not be locked again.
        return *it;
    }
    return std::nullopt;
}

bool KeyedDecoder::containsValue(const QString& key) const {
    return m_fields.contains(key);
}

// Missing keys and values of other types read as 0; callers that must tell these from a stored 0
// ask containsValue() first.
qint64 KeyedDecoder::decodeInteger(const QString& key) const {
    const QVariant value = m_fields.value(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Double: {
        // Fractions are cut toward zero, so 2.7 gives 2 and -2.7 gives -2. The range check keeps
        // the conversion to qint64 defined, and values outside it read as 0.
        const double number = std::trunc(value.toDouble());
        if (!std::isfinite(number) || number < -9.2e18 || number > 9.2e18)
            return 0;
        return qint64(number);
    }
    default:
        return 0;
    }
}

bool KeyedDecoder::decodeBool(const QString& key) const {
    const QVariant value = m_fields.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Any number other than zero is true, 0.5 included, since the comparison is made on the
    // double.
    return isNumber(value) && value.toDouble() != 0;
}

double KeyedDecoder::decodeDouble(const QString& key) const {
    const QVariant value = m_fields.value(key);
    return isNumber(value) ? value.toDouble() : 0.0;
}

QVariant KeyedDecoder::decodeObject(const QString& key) const {
    const QVariant reference = m_fields.value(key);
    if (!isUid(reference))
        return {};
    return m_reader.decode(reference);
}

// Lets a factory reject its input: the flag belongs to the reader, so the whole unarchive() call
// fails, not just this object.
void KeyedDecoder::markDamaged() const {
    m_reader.damaged = true;
}

namespace KeyedArchive {

void setClass(const QString& archivedName, const QString& ourName, Factory factory) {
    Registry& known = registry();
    const std::lock_guard lock(known.mutex);
    // A name registered before is replaced, built-in ones included. The null decoder is what makes
    // decode() call the factory.
    known.classes.insert(archivedName, ClassEntry{ourName, nullptr, std::move(factory)});
}

std::optional<QByteArray> archive(const QVariant& root) {
    KeyedArchiveWriter writer;
    const PropertyListUid reference = writer.add(root);
    return writer.finish(reference);
}

std::optional<QByteArray> archive(const KeyedObject& root) {
    return archive(QVariant::fromValue(root));
}

// Gives an empty optional for unusable input and an optional holding an invalid variant for an
// archive whose root is null, so callers must check both. The allowed set takes the names given as
// ourName at registration, and built-in classes must be in it too.
std::optional<QVariant> unarchive(QByteArrayView bytes, const QSet<QString>& allowedClasses) {
    // Checked before parsing, so an oversized input costs no parsing work.
    if (bytes.size() > maximumArchiveSize)
        return std::nullopt;
    const auto parsed = PropertyList::parse(bytes);
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap archive = parsed->toMap();
    const QVariant objects = archive.value(objectsKey);
    const QVariant top = archive.value(topKey);
    if (archive.value(archiverKey) != QVariant(archiverName) || objects.typeId() != QMetaType::QVariantList ||
        top.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    KeyedArchiveReader reader;
    reader.objects = objects.toList();
    reader.allowed = allowedClasses;
    const QVariant root = top.toMap().value(rootKey);
    QVariant result = reader.decode(root);
    // The flag must be tested, not the result: a null root also decodes to an invalid variant. A
    // missing root ends up here as damage, since it is no reference.
    if (reader.damaged)
        return std::nullopt;
    return result;
}

} // namespace KeyedArchive
} // namespace platform
