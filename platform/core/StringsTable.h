#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

namespace platform {

/// A table of interface texts in the strings format: entries `"key" = "value";`, with
/// /* block */ and // line comments, C escapes (\" \\ \n \t \r \0, octal \ooo) and \UXXXX or
/// \uXXXX for a UTF-16 unit; keys and values may also be bare words of letters, digits and
/// "_.-:/$". The bytes are UTF-8, or UTF-16 when they begin with its byte-order mark.
class StringsTable {
public:
    /// The entries, the later of two equal keys winning; nothing when the text is malformed,
    /// with the line of the fault in *errorLine when it is given.
    static std::optional<StringsTable> parse(const QByteArray& bytes, int* errorLine = nullptr);
    /// The table in a file or resource; nothing when it is missing or malformed.
    static std::optional<StringsTable> load(const QString& path);

    std::optional<QString> value(const QString& key) const;
    const QHash<QString, QString>& entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

} // namespace platform
