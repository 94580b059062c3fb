/*
 * Turns pages into names and back; the way back compares against rawValue() for the entries of
 * allQNTutorials, so a new page needs a case here and an entry there.
 */
#include "app/ViewControllers/Tutorial/QNTutorials.h"

QString rawValue(QNTutorials page) {
    switch (page) {
    case QNTutorials::finderExtension:
        return QStringLiteral("finderExtension");
    case QNTutorials::openWith:
        return QStringLiteral("openWith");
    }
    return {};
}

std::optional<QNTutorials> qnTutorialsFromRawValue(const QString& text) {
    for (QNTutorials page : allQNTutorials) {
        if (rawValue(page) == text)
            return page;
    }
    return std::nullopt;
}
