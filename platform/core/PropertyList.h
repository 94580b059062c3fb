#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVariant>
#include <optional>

namespace platform {

/// A reference from one object of a keyed archive to another; other property lists hold none.
struct PropertyListUid {
    quint64 value = 0;
    bool operator==(const PropertyListUid&) const = default;
};

/// Property lists as Qt values, in the binary and the XML form. The kinds map as follows:
/// Boolean bool, integer qint64, real double, string QString, data QByteArray, date QDateTime
/// (UTC), array QVariantList, dictionary QVariantMap, UID PropertyListUid.
namespace PropertyList {

enum class Format { Binary, Xml };

/// Containers deeper than this are refused, so hostile input cannot exhaust the stack.
inline constexpr int maximumDepth = 128;

/// Parses either form; nothing when the bytes are no property list or nest too deeply.
std::optional<QVariant> parse(QByteArrayView bytes);

/// Serialises the value; nothing when it holds anything a property list cannot hold.
std::optional<QByteArray> serialize(const QVariant& value, Format format = Format::Binary);

/// The value in the kinds listed above (int becomes qint64, QStringList a QVariantList, a
/// QVariantHash a QVariantMap); nothing when some part of it has no property-list kind.
std::optional<QVariant> normalized(const QVariant& value);

/// Whether two normalised values are the same, kinds included (5 and 5.0 differ).
bool identical(const QVariant& a, const QVariant& b);

} // namespace PropertyList
} // namespace platform

Q_DECLARE_METATYPE(platform::PropertyListUid)
