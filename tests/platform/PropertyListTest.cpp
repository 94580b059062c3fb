/*
 * Feeds PropertyList::parse() small inputs that unfold into very deep, very large or endless
 * trees, and expects no value back. binaryList() and arrayOf() assemble the binary ones byte by
 * byte, where an object's number is its position in the list and object 0 is the root.
 */
#include "platform/core/PropertyList.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A binary property list from its objects (already encoded), with two-byte offsets and references.
QByteArray binaryList(const QList<QByteArray>& objects) {
    QByteArray bytes("bplist00");
    QList<int> offsets;
    for (const QByteArray& object : objects) {
        // Offsets count from the start of the file, so the first object lies at 8, just after the
        // header.
        offsets.append(int(bytes.size()));
        bytes += object;
    }
    const int tableOffset = int(bytes.size());
    for (int offset : offsets) {
        bytes.append(char((offset >> 8) & 0xff));
        bytes.append(char(offset & 0xff));
    }
    // The trailer is 32 bytes: these six, the two sizes, then object count, root number and table
    // offset at eight bytes each.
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
    // The low four bits of the marker hold the count, so this form suits at most 14 references.
    // arrayOf({1, 1}) gives A2 00 01 00 01.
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
    // Object 4999 is empty and ends the chain; numbers above 255 are why references take two
    // bytes.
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
