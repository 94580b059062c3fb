#include "platform/core/DesktopEntry.h"

#include <QFile>
#include <QTextStream>

namespace platform::DesktopEntry {

QString value(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    bool inEntry = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && line.left(equals).trimmed() == key)
            return line.mid(equals + 1).trimmed();
    }
    return {};
}

QString execArgument(const QString& program) {
    if (program.isEmpty())
        return {};
    for (const QChar c : program) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    // The characters that make an argument need quotes; inside the quotes four of them are
    // escaped with a backslash.
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    bool quote = false;
    QString argument;
    for (const QChar c : program) {
        if (reserved.contains(c))
            quote = true;
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            argument += QLatin1Char('\\');
        argument += c;
    }
    if (quote)
        argument = QLatin1Char('"') + argument + QLatin1Char('"');
    // A lone percent would start a field code.
    argument.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // The Exec value is a string value first: its own escaping of backslashes comes last.
    argument.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return argument;
}

} // namespace platform::DesktopEntry
