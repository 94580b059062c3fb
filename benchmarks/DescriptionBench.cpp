// Times the streaming parser of device descriptions on a description whose name is one long run
// of "&lt;", which the XML library hands over one character at a time.
//
//     description-bench [KILOBYTES]   (800 when not given)

#include "app/Discovery/XML/AbstractSAXXMLParser.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int kilobytes = argc > 1 ? QByteArray(argv[1]).toInt() : 800;
    QByteArray description = "<?xml version=\"1.0\"?>\n<root><device><friendlyName>";
    description += QByteArray("&lt;").repeated(kilobytes * 1024 / 4);
    description += "</friendlyName></device></root>";

    AbstractSAXXMLParser parser;
    qsizetype length = 0;
    parser.addElementObservation(SAXXMLParserElementObservation(
        {QStringLiteral("root"), QStringLiteral("device"), QStringLiteral("friendlyName")}, {}, {},
        [&length](const QString&, const QString& text) { length = text.size(); }));
    QElapsedTimer timer;
    timer.start();
    const auto error = parser.parse(description);
    const qint64 elapsed = timer.elapsed();
    std::printf("%d KB description, a name of %lld characters: %lld ms%s\n", kilobytes,
                static_cast<long long>(length), static_cast<long long>(elapsed), error ? " (failed)" : "");
    return error ? 1 : 0;
}
