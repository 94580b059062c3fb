// Not a test: grabs the review sheet into PNG files, in the light and the dark palette and in each
// interface language, to be looked at. Run it with a throw-away HOME: it stores the language.
#include "app/Common/Settings/QNDefaults.h"
#include "app/Preview/SecureExtractViewController.h"
#include "tests/support/SheetAppearance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("review-sheets");
    // The picture folder is the parent of the sample folder, so making the sample files below also
    // creates the place where save() writes; saving a picture makes no folders itself.
    const QString extracted = folder + QStringLiteral("/Holiday photos 2024");
    const QStringList entries{
        QStringLiteral("setup.exe"),
        QStringLiteral("Photos/Beach/DSC_0042.jpg.exe"),
        QStringLiteral("Read me first.url"),
        QStringLiteral("<b>Free prize</b>.URL"),
        QStringLiteral("Documents/Travel/2024/Summer/Itinerary and bookings for the whole "
                       "family trip.htm"),
        QStringLiteral("Links/gallery.webloc.lnk")};
    for (const QString& entry : entries) {
        // A slash inside an entry splits it, even in markup: "<b>Free prize</b>.URL" becomes the
        // folder "<b>Free prize<" holding the file "b>.URL". The parent folder is therefore made
        // for each entry.
        const QString path = extracted + QLatin1Char('/') + entry;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
    }
    for (const QString& language :
         {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")}) {
        // The language is stored before the sheet is built, so that its texts are made in it. The
        // last one, zh-Hant, stays stored after the run.
        QNDefaults::set(language, QStringLiteral("QNLanguage"));
        for (const bool dark : {false, true}) {
            useSheetAppearance(dark);
            // Each pass gets its own window, created after the palette is set. Three languages by
            // two palettes give six pictures, such as review-en-dark.png.
            QWidget window;
            window.resize(760, 520);
            window.show();
            SecureExtractViewController* review =
                SecureExtractViewController::present(&window, entries, extracted, false);
            QApplication::processEvents();
            review->grab().save(folder + QStringLiteral("/review-") + language +
                                (dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
            // The sheet is dismissed while its window still exists, since the window is destroyed
            // at the end of this pass.
            review->pressCancel();
            QApplication::processEvents();
        }
    }
    return 0;
}
