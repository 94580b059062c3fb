/*
 * Converts between property-list bytes and QVariant trees by way of libplist nodes. Reading goes
 * through parse, which checks the shape of the raw bytes before the library unfolds them and then
 * copies the node tree into Qt values. Writing goes through serialize, which normalises the value
 * first, so that toNode meets just a handful of kinds, then builds a node tree and has the library
 * encode it. A failure anywhere inside a tree makes the whole result empty; no partial value comes
 * back.
 */
#include "platform/core/PropertyList.h"

#include <QDateTime>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <vector>

namespace platform::PropertyList {
namespace {

// Frees a node together with everything below it, so a Node may hold a root or a detached node,
// but not one that already sits in a parent.
struct PlistFree {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Node = std::unique_ptr<void, PlistFree>;

// Property-list dates count from the first moment of 2001, UTC.
constexpr qint64 referenceDateMSecs = 978307200000LL;

// Copies a node and its children into Qt values that stay valid after the tree is freed; the node
// itself remains the caller's. The outermost value has depth 0, so a scalar inside 128 nested
// arrays has depth 128 and passes, while one level more yields nothing.
std::optional<QVariant> toVariant(plist_t node, int depth) {
    if (depth > maximumDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return QVariant(value != 0);
    }
    case PLIST_UINT: {
        // Eight-byte integers of the format are signed; values above the signed range are
        // written by nobody we talk to, and read back as their two's complement.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return QVariant(qint64(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return QVariant(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return QVariant(QString::fromUtf8(text, qsizetype(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        return QVariant(QByteArray(bytes, qsizetype(length)));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // The two parts also add up before 2001: -2 seconds and 500000 microseconds give -2000 +
        // 500, which is 1500 ms before the reference date.
        const qint64 msecs = referenceDateMSecs + qint64(seconds) * 1000 + microseconds / 1000;
        return QVariant(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return QVariant::fromValue(PropertyListUid{value});
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(qsizetype(count));
        for (uint32_t i = 0; i < count; ++i) {
            auto item = toVariant(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return std::nullopt;
            list.append(std::move(*item));
        }
        return QVariant(list);
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        std::optional<QVariant> result;
        // The loop is left by break and not by return, because the iterator has to be freed below
        // on both ways out. When an item fails to convert, result is still empty.
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            // Each call hands over a copy of the key that has to be freed here, while the value
            // still belongs to the dictionary. A null value marks the end.
            plist_dict_next_item(node, iter, &key, &value);
            if (!value) {
                std::free(key);
                result = QVariant(map);
                break;
            }
            const QString name = QString::fromUtf8(key);
            std::free(key);
            auto item = toVariant(value, depth + 1);
            if (!item)
                break;
            map.insert(name, *item);
        }
        std::free(iter);
        return result;
    }
    case PLIST_KEY:
    case PLIST_NONE:
        break;
    }
    return std::nullopt;
}

// Rebuilds the value recursively from the kinds that toNode accepts, counting depth as toVariant
// does. A single part without a counterpart fails the whole value; an invalid QVariant is such a
// part.
std::optional<QVariant> normalize(const QVariant& value, int depth) {
    if (depth > maximumDepth)
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // qint64 is the one integer kind on our side, so 2^63 is refused here, where a cast would
        // have made it negative.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QVariant(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return value;
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid())
            return std::nullopt;
        return QVariant(date.toUTC());
    }
    case QMetaType::QStringList: {
        QVariantList list;
        for (const QString& item : value.toStringList())
            list.append(item);
        return QVariant(list);
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        for (const QVariant& item : value.toList()) {
            auto converted = normalize(item, depth + 1);
            if (!converted)
                return std::nullopt;
            list.append(std::move(*converted));
        }
        return QVariant(list);
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        QVariantMap map;
        // Going through a map puts the entries of a hash in key order, so toNode visits them in
        // the same order however the hash kept them.
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            auto converted = normalize(it.value(), depth + 1);
            if (!converted)
                return std::nullopt;
            map.insert(it.key(), *converted);
        }
        return QVariant(map);
    }
    default:
        // The id of PropertyListUid is assigned at run time, so no case label can name it.
        if (value.metaType() == QMetaType::fromType<PropertyListUid>())
            return value;
        return std::nullopt;
    }
}

// Expects a normalised value.
Node toNode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Node(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::LongLong:
        return Node(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::Double:
        return Node(plist_new_real(value.toDouble()));
    case QMetaType::QString:
        return Node(plist_new_string(value.toString().toUtf8().constData()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return Node(plist_new_data(bytes.constData(), uint64_t(bytes.size())));
    }
    case QMetaType::QDateTime: {
        const qint64 msecs = value.toDateTime().toMSecsSinceEpoch() - referenceDateMSecs;
        // Rounds down, since plain division rounds towards zero and would leave negative
        // microseconds. For -1500 ms this gives -((1500 + 999) / 1000) = -2 seconds, and the
        // remaining 500 ms become 500000 microseconds.
        const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
        // The library takes 32-bit seconds, about 68 years either side of 2001; a date beyond that
        // fails here instead of wrapping round.
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max())
            return nullptr;
        return Node(plist_new_date(int32_t(seconds), int32_t((msecs - seconds * 1000) * 1000)));
    }
    case QMetaType::QVariantList: {
        Node array(plist_new_array());
        for (const QVariant& item : value.toList()) {
            Node child = toNode(item);
            // Returning here destroys the array node, which also frees the children appended so
            // far.
            if (!child)
                return nullptr;
            // The array takes over the child, so the Node has to let go of it or it would be freed
            // twice.
            plist_array_append_item(array.get(), child.release());
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        Node dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            Node child = toNode(it.value());
            if (!child)
                return nullptr;
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), child.release());
        }
        return dict;
    }
    default:
        if (value.metaType() == QMetaType::fromType<PropertyListUid>())
            return Node(plist_new_uid(value.value<PropertyListUid>().value));
        return nullptr;
    }
}

// The parser of our property-list library follows references recursively and copies shared
// objects, so a small hostile file could exhaust the stack or the memory. Before it sees the
// bytes, these checks bound the nesting and the size of the tree the bytes unfold into.
constexpr qint64 maximumNodes = 1 << 20;

// The bytes 01 02 give 0x0102, which is 258. A size above 8 would shift the leading bytes out of
// the result.
quint64 readBigEndian(const uchar* bytes, int size) {
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Walks the trailer, the offset table and the references of containers without building any
// values. It refuses references out of range, cycles, nesting beyond maximumDepth and trees of
// more than maximumNodes nodes. Scalars are leaves here, and their contents are not examined.
bool binaryShapeIsSafe(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const quint64 length = quint64(bytes.size());
    constexpr quint64 headerSize = 8;
    constexpr quint64 trailerSize = 32;
    if (length < headerSize + trailerSize)
        return false;
    const uchar* trailer = data + length - trailerSize;
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 count = readBigEndian(trailer + 8, 8);
    const quint64 top = readBigEndian(trailer + 16, 8);
    const quint64 tableOffset = readBigEndian(trailer + 24, 8);
    // The width is tested first, so the division never meets a zero. Dividing the room that is
    // left, instead of multiplying count, cannot overflow, and it keeps count within the length of
    // the input, which bounds the three vectors allocated below.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || top >= count ||
        tableOffset >= length || count > (length - tableOffset) / quint64(offsetSize))
        return false;

    // The index must be below count; the check above then keeps the entry inside the input.
    const auto offsetOf = [&](quint64 index) {
        return readBigEndian(data + tableOffset + index * offsetSize, offsetSize);
    };
    // The references of a container object, or none for any other object.
    struct Refs {
        quint64 start = 0;
        quint64 count = 0;
        bool valid = true;
    };
    const auto refsOf = [&](quint64 index) -> Refs {
        const quint64 at = offsetOf(index);
        // An object has to start after the header and before the offset table, which also keeps
        // the read of its marker in bounds.
        if (at < headerSize || at >= tableOffset)
            return {0, 0, false};
        const uchar marker = data[at];
        const int type = marker >> 4;
        if (type != 0xA && type != 0xC && type != 0xD)
            return {};
        quint64 items = marker & 0x0F;
        quint64 cursor = at + 1;
        // A low half of 15 means that the count follows as an integer object: 0xAF, 0x10, 0x14
        // announces an array of 20 items, with size 1 and the references starting three bytes
        // after the marker.
        if (items == 0x0F) {
            if (cursor >= tableOffset || (data[cursor] >> 4) != 0x1)
                return {0, 0, false};
            const int size = 1 << (data[cursor] & 0x0F);
            if (size > 8 || cursor + 1 + size > tableOffset)
                return {0, 0, false};
            items = readBigEndian(data + cursor + 1, size);
            cursor += 1 + size;
        }
        // A dictionary has one reference for each key and one for each value, so 3 entries take 6
        // references.
        const quint64 refs = type == 0xD ? items * 2 : items;
        // Testing items against the length first keeps the product small enough not to wrap.
        if (items > length || cursor + refs * quint64(refSize) > tableOffset)
            return {0, 0, false};
        return {cursor, refs, true};
    };

    // Depth-first over the object graph, without recursion; each object is measured once.
    enum : uchar { unseen, open, done };
    // Open marks the objects on the path being walked, done those whose node count and depth are
    // final.
    std::vector<uchar> state(count, unseen);
    std::vector<qint64> nodes(count, 0);
    std::vector<int> depth(count, 0);
    struct Frame {
        quint64 index;
        Refs refs;
        quint64 next = 0;
    };
    std::vector<Frame> stack;
    const auto enter = [&](quint64 index) {
        const Refs refs = refsOf(index);
        if (!refs.valid)
            return false;
        state[index] = open;
        stack.push_back({index, refs});
        // The stack holds one frame for each level, the top object included, so a depth of 128
        // needs 129 frames.
        return int(stack.size()) <= maximumDepth + 1;
    };
    if (!enter(top))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.refs.count) {
            // The children are all done by now, so their numbers can be added up. A shared child
            // counts at each reference: ten references to one array of 100 nodes make 1 + 10 * 100
            // = 1001.
            qint64 total = 1;
            int deepest = 0;
            for (quint64 i = 0; i < frame.refs.count; ++i) {
                const quint64 child = readBigEndian(data + frame.refs.start + i * refSize, refSize);
                total += nodes[child];
                deepest = std::max(deepest, depth[child]);
                // Tested inside the loop so that total cannot overflow: a stored count is at most
                // maximumNodes, so total stays within twice that.
                if (total > maximumNodes)
                    return false;
            }
            nodes[frame.index] = total;
            depth[frame.index] = deepest + (frame.refs.count > 0 ? 1 : 0);
            state[frame.index] = done;
            stack.pop_back();
            continue;
        }
        const quint64 child = readBigEndian(data + frame.refs.start + frame.next * refSize, refSize);
        // Has to come before enter, whose push_back may move the stack and leave frame dangling.
        ++frame.next;
        if (child >= count || state[child] == open)
            return false; // out of range, or a cycle
        // A done child is not walked again, so the work follows the number of references and not
        // the size of the unfolded tree.
        if (state[child] == unseen && !enter(child))
            return false;
    }
    // The limit on the stack does not cover shared objects: one that is 100 levels deep and was
    // first met at level 1 is not entered again from level 60, although that path reaches level
    // 160.
    return depth[top] <= maximumDepth;
}

// A conservative count: markup inside comments counts too, which can only refuse more.
bool xmlShapeIsSafe(QByteArrayView bytes) {
    int level = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
        if (bytes[i] != '<')
            continue;
        const QByteArrayView rest = bytes.sliced(i + 1);
        const bool closing = rest.startsWith('/');
        const QByteArrayView name = closing ? rest.sliced(1) : rest;
        if (!name.startsWith("array") && !name.startsWith("dict"))
            continue;
        const qsizetype end = rest.indexOf('>');
        if (end < 0)
            return false;
        // An empty element whose tag ends in a slash opens and closes at once, so it leaves the
        // level as it is.
        if (closing)
            --level;
        else if (rest[end - 1] != '/' && ++level > maximumDepth + 1)
            return false;
    }
    return true;
}

} // namespace

std::optional<QVariant> normalized(const QVariant& value) {
    return normalize(value, 0);
}

// The kinds are compared first because the == of QVariant converts between numbers and would call
// 5 and 5.0 equal. Lists and maps are walked here so that nested values get the same strict test.
bool identical(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantList: {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        // std::equal is given no end for the right side, so the sizes have to match before it
        // runs.
        return left.size() == right.size() &&
               std::equal(left.cbegin(), left.cend(), right.cbegin(), identical);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        if (left.size() != right.size())
            return false;
        // A QVariantMap iterates in key order, so equal maps yield the same keys in step.
        for (auto l = left.cbegin(), r = right.cbegin(); l != left.cend(); ++l, ++r) {
            if (l.key() != r.key() || !identical(l.value(), r.value()))
                return false;
        }
        return true;
    }
    default:
        return a == b;
    }
}

std::optional<QVariant> parse(QByteArrayView bytes) {
    // The library takes a 32-bit length, and the cast below would cut a larger size short.
    if (bytes.isEmpty() || bytes.size() > qsizetype(std::numeric_limits<uint32_t>::max()))
        return std::nullopt;
    const bool binary = bytes.startsWith("bplist00");
    if (binary ? !binaryShapeIsSafe(bytes) : !xmlShapeIsSafe(bytes))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), uint32_t(bytes.size()), &root);
    if (!root)
        return std::nullopt;
    // Frees the tree on return, after toVariant has made its copies.
    Node owner(root);
    return toVariant(root, 0);
}

std::optional<QByteArray> serialize(const QVariant& value, Format format) {
    // toNode relies on this step: a plain int, for one, would land in its default case and fail.
    const auto clean = normalized(value);
    if (!clean)
        return std::nullopt;
    Node root = toNode(*clean);
    if (!root)
        return std::nullopt;
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Binary)
        plist_to_bin(root.get(), &bytes, &length);
    else
        plist_to_xml(root.get(), &bytes, &length);
    if (!bytes)
        return std::nullopt;
    // Copies the bytes out, since the buffer is the library's and goes back through the function
    // that matches the format.
    QByteArray result(bytes, qsizetype(length));
    if (format == Format::Binary)
        plist_to_bin_free(bytes);
    else
        plist_to_xml_free(bytes);
    return result;
}

} // namespace platform::PropertyList
