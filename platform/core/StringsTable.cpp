/*
 * Turns the bytes of a strings file into a hash of keys and texts and answers lookups from it.
 * load() reads a file and hands its bytes to parse(), which decodes them to one string and runs a
 * Parser over it. The Parser goes through the text once with a single position, m_at, that its
 * helpers move past whatever they have read. A fault gives up the whole table, and the position
 * where reading stopped then yields the line number.
 */
#include "platform/core/StringsTable.h"

#include <QFile>
#include <QStringDecoder>

namespace platform {
namespace {

// Nothing resets m_at, so one parser serves one run(), and line() is asked after it.
class Parser {
public:
    explicit Parser(QStringView text)
        : m_text(text) {}

    std::optional<QHash<QString, QString>> run() {
        QHash<QString, QString> entries;
        for (;;) {
            if (!skipSpaceAndComments())
                return std::nullopt;
            // The text may end only here, between two entries; an empty text thus gives an empty
            // table. Inside an entry the end is a fault, since peek() then returns a null
            // character, which is neither '=' nor ';'.
            if (atEnd())
                return entries;
            auto key = token();
            if (!key || !skipSpaceAndComments())
                return std::nullopt;
            // A bare key followed by ';' is a key whose text is itself.
            QString value;
            if (peek() == u';') {
                value = *key;
            } else {
                if (peek() != u'=')
                    return std::nullopt;
                ++m_at;
                if (!skipSpaceAndComments())
                    return std::nullopt;
                auto read = token();
                if (!read || !skipSpaceAndComments())
                    return std::nullopt;
                value = std::move(*read);
            }
            if (peek() != u';')
                return std::nullopt;
            ++m_at;
            entries.insert(*key, value);
        }
    }

    int line() const { return int(m_text.first(std::min(m_at, m_text.size())).count(u'\n')) + 1; }

private:
    bool atEnd() const { return m_at >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_at]; }

    // False for a block comment that never ends.
    bool skipSpaceAndComments() {
        while (!atEnd()) {
            const QChar c = m_text[m_at];
            if (c.isSpace()) {
                ++m_at;
            } else if (m_text.sliced(m_at).startsWith(u"//")) {
                while (!atEnd() && m_text[m_at] != u'\n')
                    ++m_at;
            } else if (m_text.sliced(m_at).startsWith(u"/*")) {
                const qsizetype end = m_text.indexOf(u"*/", m_at + 2);
                if (end < 0)
                    return false;
                m_at = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // The slash is a word character, so a comment is recognised only before a token: a//b is one
    // bare word.
    static bool isBare(QChar c) { return c.isLetterOrNumber() || QStringView(u"_.-:/$").contains(c); }

    std::optional<QString> token() {
        if (peek() == u'"')
            return quoted();
        const qsizetype start = m_at;
        while (!atEnd() && isBare(m_text[m_at]))
            ++m_at;
        // A bare word needs at least one character; an empty key or text has to be written as "".
        if (m_at == start)
            return std::nullopt;
        return m_text.sliced(start, m_at - start).toString();
    }

    std::optional<QString> quoted() {
        ++m_at; // the opening quote
        QString out;
        while (!atEnd()) {
            const QChar c = m_text[m_at++];
            if (c == u'"')
                return out;
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            if (atEnd())
                return std::nullopt;
            const QChar e = m_text[m_at++];
            switch (e.unicode()) {
            case 'n':
                out.append(u'\n');
                break;
            case 't':
                out.append(u'\t');
                break;
            case 'r':
                out.append(u'\r');
                break;
            case 'a':
                out.append(QChar(7));
                break;
            case 'b':
                out.append(QChar(8));
                break;
            case 'f':
                out.append(QChar(12));
                break;
            case 'v':
                out.append(QChar(11));
                break;
            case 'U':
            case 'u': {
                // Exactly four hexadecimal digits are taken, so \U00e9 gives é. A character
                // outside the 16-bit range needs two such escapes, one for each surrogate.
                if (m_at + 4 > m_text.size())
                    return std::nullopt;
                bool ok = false;
                const uint unit = m_text.sliced(m_at, 4).toUInt(&ok, 16);
                if (!ok)
                    return std::nullopt;
                out.append(QChar(char16_t(unit)));
                m_at += 4;
                break;
            }
            default:
                // One to three octal digits: \101 goes 1, 8, 65 and gives 'A'. A fourth digit is
                // ordinary text.
                if (e >= u'0' && e <= u'7') {
                    uint code = e.unicode() - '0';
                    for (int i = 0; i < 2 && !atEnd() && m_text[m_at] >= u'0' && m_text[m_at] <= u'7'; ++i)
                        code = code * 8 + (m_text[m_at++].unicode() - '0');
                    out.append(QChar(char16_t(code)));
                } else {
                    // \" \\ \' and any other character stand for themselves.
                    out.append(e);
                }
            }
        }
        return std::nullopt; // no closing quote
    }

    QStringView m_text;
    qsizetype m_at = 0;
};

QString decode(const QByteArray& bytes) {
    // The decoder picks the byte order from the mark itself, so both orders share this branch.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        return decoder(bytes);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    // A mark left in place is neither a space nor a word character, and the first token would fail
    // on it.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

} // namespace

std::optional<StringsTable> StringsTable::parse(const QByteArray& bytes, int* errorLine) {
    // The parser holds only a view, so the decoded text has to stay in a variable until line() has
    // been read.
    const QString text = decode(bytes);
    Parser parser(text);
    auto entries = parser.run();
    if (!entries) {
        if (errorLine)
            *errorLine = parser.line();
        return std::nullopt;
    }
    StringsTable table;
    table.m_entries = std::move(*entries);
    return table;
}

std::optional<StringsTable> StringsTable::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

std::optional<QString> StringsTable::value(const QString& key) const {
    // A key whose text is empty gives an empty string, which callers can tell from a key that is
    // absent.
    if (const auto it = m_entries.constFind(key); it != m_entries.cend())
        return *it;
    return std::nullopt;
}

} // namespace platform
