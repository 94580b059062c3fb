/*
 * Tests the two XML readers: a streaming parser that reports elements to observers registered by
 * path, and a document that is queried with XPath. Collecting writes each callback down as a
 * labelled string, so one list shows which observation fired, with what text and in what order.
 * Both readers must refuse documents that declare entities. The streaming parser returns an error
 * when it fails and nothing when it succeeds, so has_value() means failure there.
 */
#include "app/Discovery/XML/AbstractSAXXMLParser.h"
#include "app/Discovery/XML/XMLDocument.h"

#include <gtest/gtest.h>

namespace {

// Empty parts are skipped, so an empty string becomes an empty path and not a path with one empty
// name.
QStringList split(const char* path) {
    return QString::fromLatin1(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

struct Collecting : AbstractSAXXMLParser {
    QStringList seen;
    // Registration order matters, because the first observation that matches an element gets it.
    // The start handler is left empty. The other two capture this, so the parser must stay where
    // it is once a path is watched.
    void watch(const char* path, const char* label) {
        const QString tag = QString::fromLatin1(label);
        addElementObservation(SAXXMLParserElementObservation(
            split(path), {},
            [this, tag](const QString& name) { seen << tag + QStringLiteral(" end ") + name; },
            [this, tag](const QString&, const QString& text) {
                seen << tag + QStringLiteral(" text ") + text;
            }));
    }
};

} // namespace

TEST(AbstractSAXXMLParser, MatchesPathsWithWildcards) {
    struct Case {
        const char* path;
        const char* stack;
        bool matches;
    };
    const Case cases[] = {
        {"a/b", "a/b", true},
        {"a/b", "a/b/c", false},
        {"*/serviceType", "a/serviceType", true},
        {"*/serviceType", "a/b/serviceType", true},
        {"*/serviceType", "serviceType", false},
        {"root/*", "root/x", true},
        {"root/*", "root", false},
        {"root/*", "root/x/y", false},
        {"*", "anything/at/all", true},
        {"a/*/b", "a/x/b", false},
        {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " ~ " + c.stack);
        EXPECT_EQ(SAXXMLParserElementObservation(split(c.path)).matches(split(c.stack)), c.matches);
    }
}

TEST(AbstractSAXXMLParser, DeliversTextToTheFirstMatchingObservation) {
    Collecting parser;
    // Both paths fit friendlyName. Only the one registered first is told, although the second is
    // more specific, so no "exact" line may appear.
    parser.watch("*/device/friendlyName", "wild");
    parser.watch("root/device/friendlyName", "exact");
    parser.watch("root/device/empty", "empty");
    parser.watch("root/device/item", "item");
    // The blank lines ahead of the XML declaration would make a strict parser fail, so they have
    // to be tolerated. The name mixes text, an entity and a CDATA section; the pieces are joined
    // into one text and the CDATA content is left out.
    const QByteArray document = "\n   \n\t\n<?xml version=\"1.0\"?>\n<root><device>"
                                "<friendlyName>Den &amp; <![CDATA[hidden]]>TV</friendlyName>"
                                "<empty/><empty></empty><item>one</item><item></item>"
                                "</device></root>";
    EXPECT_FALSE(parser.parse(document).has_value());
    // Elements without content report their end but no text, in both notations. That is why two
    // "empty end" lines and the second item's end stand without a text line.
    const QStringList expected{QStringLiteral("wild text Den & TV"), QStringLiteral("wild end friendlyName"),
                               QStringLiteral("empty end empty"),    QStringLiteral("empty end empty"),
                               QStringLiteral("item text one"),      QStringLiteral("item end item"),
                               QStringLiteral("item end item")};
    EXPECT_EQ(parser.seen, expected);
    // Each start was matched by an end, so nothing may be left on the stack after a complete
    // document.
    EXPECT_TRUE(parser.elementStack().isEmpty());
}

TEST(AbstractSAXXMLParser, FailsOnBrokenOrHostileDocuments) {
    // Were the nested entities expanded, a would give 10 characters, b 80 and c 640, so the four
    // references in root would come to 2560.
    const QList<QByteArray> documents{
        "<root><a></b></root>",
        "<root>\xff\xfe</root>",
        // No entity of a stranger's document is defined, so none is ever expanded or fetched.
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><root>&c;&c;&c;&c;</root>",
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><root>&x;</root>",
    };
    for (const QByteArray& document : documents) {
        Collecting parser;
        parser.watch("root", "root");
        EXPECT_TRUE(parser.parse(document).has_value()) << document.constData();
        EXPECT_FALSE(parser.seen.contains(QStringLiteral("root text aaaaaaaaaa")));
    }
}

TEST(AbstractSAXXMLParser, RefusesADocumentThatDeclaresEntitiesBeforeAnyTextReachesAField) {
    // An entity small enough for the library's own limits still names the device falsely, and
    // a few of them nested grow ten kilobytes into megabytes of text.
    const QList<QByteArray> documents{
        "<?xml version=\"1.0\"?><!DOCTYPE root [<!ENTITY n \"Living Room\">]>"
        "<root><device><friendlyName>&n;</friendlyName></device></root>",
        "<!DOCTYPE root [<!ENTITY n \"Living Room\">]><root><device><friendlyName>TV"
        "</friendlyName></device></root>",
        "<!DOCTYPE root [<!ENTITY % p \"x\">]><root><device><friendlyName>TV</friendlyName>"
        "</device></root>",
    };
    // The last two documents never use what they declare, and the third declares just a parameter
    // entity. The declaration alone is enough to refuse them.
    for (const QByteArray& document : documents) {
        Collecting parser;
        parser.watch("root/device/friendlyName", "name");
        EXPECT_TRUE(parser.parse(document).has_value()) << document.constData();
        // The error has to come while the DOCTYPE is read. A parser that failed only at the end
        // would already have delivered the name.
        EXPECT_TRUE(parser.seen.isEmpty()) << parser.seen.join(QLatin1Char('|')).toStdString();
    }
}

TEST(XMLDocument, ResolvesPrefixesThroughTheRootsDeclarations) {
    auto parsed = XMLDocument::parse("<scpd xmlns=\"urn:schemas-upnp-org:service-1-0\" xmlns:x=\"urn:x\">"
                                     "<actionList><action><name>Play</name></action></actionList>"
                                     "<x:extra>text &amp; more</x:extra></scpd>");
    ASSERT_TRUE(parsed.isSuccess());
    XMLDocument& document = *parsed.value();
    // The root's default namespace has no prefix, and in XPath 1.0 a name without one means no
    // namespace at all. These elements are therefore out of reach until a prefix is defined.
    EXPECT_FALSE(document.firstChild(QStringLiteral("/service:scpd")));
    document.definePrefix(QStringLiteral("service"), QStringLiteral("urn:schemas-upnp-org:service-1-0"));
    EXPECT_TRUE(document.firstChild(
        QStringLiteral("/service:scpd/service:actionList/service:action[service:name='Play']")));
    // The value in the predicate is compared with regard to case, so "play" does not find "Play".
    EXPECT_FALSE(document.firstChild(
        QStringLiteral("/service:scpd/service:actionList/service:action[service:name='play']")));
    // The x prefix was never defined by the test; it is known from the declaration on the root
    // element.
    const auto extra = document.firstChild(QStringLiteral("/service:scpd/x:extra"));
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->prefix(), QStringLiteral("x"));
    EXPECT_EQ(extra->tag(), QStringLiteral("extra"));
    EXPECT_EQ(extra->stringValue(), QStringLiteral("text & more"));
    // An expression that cannot be compiled gives an empty list, the same answer as one that
    // matches nothing.
    EXPECT_TRUE(document.xpath(QStringLiteral("not an [expression")).isEmpty());
}

TEST(XMLDocument, RefusesEntityDeclarationsAndMalformedInput) {
    EXPECT_FALSE(XMLDocument::parse("<!DOCTYPE r [<!ENTITY a \"x\">]><r>&a;</r>").isSuccess());
    EXPECT_FALSE(XMLDocument::parse("not xml").isSuccess());
    // Empty input is an error here, so a caller that accepts an empty body, as readResponse does
    // for a 200, must check for it before parsing.
    EXPECT_FALSE(XMLDocument::parse("").isSuccess());
}
