#pragma once

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class KeyedEncoder;
class KeyedDecoder;

/// An object of ours that a keyed archive can hold: it names its class and writes its fields.
class KeyedArchivable {
public:
    virtual ~KeyedArchivable() = default;
    /// The class names written for the object, its own first, then its ancestors'.
    virtual QStringList archivedClassNames() const = 0;
    virtual void encode(KeyedEncoder& coder) const = 0;
};

using KeyedObject = std::shared_ptr<const KeyedArchivable>;

/// The keyed archive: a binary property list of the form
///   {"$archiver": "NSKeyedArchiver", "$version": 100000, "$top": {"root": UID},
///    "$objects": ["$null", …]}
/// in which every object is an entry of "$objects" and refers to others by UID; objects of a
/// class carry "$class", a UID of a dictionary that names "$classname" and "$classes".
///
/// An object decodes as a QVariant: QString, QByteArray, qint64, double, bool, QUrl, QDateTime,
/// QVariantList (arrays), QVariantMap (dictionaries with string keys), KeyedObject (our own
/// classes), and an invalid QVariant for the null object. The same forms encode.
///
/// Decoding trusts nothing in the bytes: it builds only the classes that the caller allows,
/// refuses cycles, deep nesting and mistyped structure, and then yields nothing.
namespace KeyedArchive {

/// Builds our object from the decoder of an archived one; null when the fields do not make one.
using Factory = std::function<KeyedObject(const KeyedDecoder& coder)>;

/// Objects archived under the class name decode through the factory as the class that we call
/// ourName (the name that callers allow). Also for names that other programs give our classes.
void setClass(const QString& archivedName, const QString& ourName, Factory factory);

/// The classes of the format that we decode, by the names that callers allow.
inline const QString arrayClass = QStringLiteral("NSArray");
inline const QString dictionaryClass = QStringLiteral("NSDictionary");
inline const QString urlClass = QStringLiteral("NSURL");
inline const QString dateClass = QStringLiteral("NSDate");
inline const QString stringClass = QStringLiteral("NSString");
inline const QString dataClass = QStringLiteral("NSData");

/// The archive of the root object; nothing when it holds something the format cannot hold.
std::optional<QByteArray> archive(const QVariant& root);
std::optional<QByteArray> archive(const KeyedObject& root);

/// The root object, decoded with only the allowed classes (plain strings, numbers and data,
/// which need no class, always decode). Nothing when the bytes are no keyed archive, hold a
/// class not allowed, or are damaged. A root that is the null object decodes as invalid.
std::optional<QVariant> unarchive(QByteArrayView bytes, const QSet<QString>& allowedClasses);

} // namespace KeyedArchive

/// Writes the fields of one object into its keyed archive.
class KeyedEncoder {
public:
    void encodeInteger(qint64 value, const QString& key);
    void encodeBool(bool value, const QString& key);
    void encodeDouble(double value, const QString& key);
    /// An object in one of the forms listed above; an invalid QVariant writes the null object.
    void encodeObject(const QVariant& object, const QString& key);

private:
    friend struct KeyedArchiveWriter;
    KeyedEncoder(struct KeyedArchiveWriter& writer, QVariantMap& fields)
        : m_writer(writer)
        , m_fields(fields) {}
    struct KeyedArchiveWriter& m_writer;
    QVariantMap& m_fields;
};

/// Reads the fields of one archived object.
class KeyedDecoder {
public:
    bool containsValue(const QString& key) const;
    /// The integer under the key; 0 when it is missing or no number.
    qint64 decodeInteger(const QString& key) const;
    bool decodeBool(const QString& key) const;
    double decodeDouble(const QString& key) const;
    /// The object under the key; invalid when it is missing, the null object, or an object of
    /// ours whose factory refused it. A disallowed class or damage fails the whole archive.
    QVariant decodeObject(const QString& key) const;
    /// Marks the archive as damaged: decoding then yields nothing.
    void markDamaged() const;

private:
    friend struct KeyedArchiveReader;
    KeyedDecoder(struct KeyedArchiveReader& reader, QVariantMap fields)
        : m_reader(reader)
        , m_fields(std::move(fields)) {}
    struct KeyedArchiveReader& m_reader;
    const QVariantMap m_fields;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::KeyedObject)
