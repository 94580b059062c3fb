/*
 * Parses small tables from text and compares the result with an exact set of entries, or a refusal
 * with the line reported for it. The same parse call is given UTF-8 and UTF-16 bytes, and an
 * optional pointer receives the line of a fault.
 */
#include "platform/core/StringsTable.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

using platform::StringsTable;

TEST(StringsTable, EntriesCommentsAndEscapes) {
    // The raw literal hands the backslashes to the parser as written. Octal \101 is 65, the letter
    // A. The quoted pair inside the block comment must yield no entry.
    const QByteArray text = R"(/* A block comment
   over two lines, with "quotes" = "inside"; */
// A line comment
"Plain" = "Text";
"Escapes" = "a \"quoted\" word,\ta tab,\nand a back\\slash";
"Unicode" = "\U00e9t\u00E9 \101";
"Spaced"    =
    "value"   ;
Bare.key_1 = bare-value;
"Same" = "first";
"Same" = "second";
"中文" = "压缩 — 壓縮";
)";
    int line = 0;
    const auto table = StringsTable::parse(text, &line);
    ASSERT_TRUE(table) << "fault on line " << line;
    const QHash<QString, QString> expected{
        {QStringLiteral("Plain"), QStringLiteral("Text")},
        {QStringLiteral("Escapes"), QStringLiteral("a \"quoted\" word,\ta tab,\nand a back\\slash")},
        {QStringLiteral("Unicode"), QStringLiteral("été A")},
        {QStringLiteral("Spaced"), QStringLiteral("value")},
        {QStringLiteral("Bare.key_1"), QStringLiteral("bare-value")},
        {QStringLiteral("Same"), QStringLiteral("second")},
        {QStringLiteral("中文"), QStringLiteral("压缩 — 壓縮")},
    };
    // The whole map is compared, so an extra entry fails as well as a missing one; of the two Same
    // lines the later wins.
    EXPECT_EQ(table->entries(), expected);
    EXPECT_EQ(table->value(QStringLiteral("Missing")), std::nullopt);

    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray wide = utf16(QStringLiteral("\"K\" = \"宽\";"));
    const auto fromUtf16 = StringsTable::parse(wide);
    ASSERT_TRUE(fromUtf16);
    EXPECT_EQ(fromUtf16->value(QStringLiteral("K")), QStringLiteral("宽"));
}

TEST(StringsTable, MalformedTextIsRefusedWithItsLine) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"\"a\" = \"b\";\n\"c\" = \"d\"\n", 3},
        {"\"a\" = \"unterminated;\n", 2},
        {"\"a\" = \"b\";\n/* never closed\n", 2},
        {"\"a\" \"b\";", 1},
        {"\"a\" = ;", 1},
        {"\"a\" = \"\\u12\";", 1},
    };
    for (const auto& c : cases) {
        int line = 0;
        EXPECT_FALSE(StringsTable::parse(c.text, &line)) << c.text;
        EXPECT_EQ(line, c.line) << c.text;
    }
    EXPECT_TRUE(StringsTable::parse(""));
}
