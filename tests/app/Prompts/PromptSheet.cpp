// Not a test: grabs every prompt into PNG files, in the light and the dark palette and in each
// interface language, to be looked at. Run it with a throw-away HOME: it stores the language.
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Prompts/ConfirmCompressionViewController.h"
#include "app/Prompts/PasswordInputViewController.h"
#include "app/Prompts/QNErrorAlert.h"
#include "app/Prompts/QNPasswordAlert.h"
#include "app/Prompts/UnarchiveProgressViewController.h"
#include "platform/core/LocalFile.h"
#include "tests/support/SheetAppearance.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace {

// The target folder has to exist already, since saving a pixmap makes no folders. The widget is
// shown before it is fitted to its size hint, and one pass of the event loop lets the new layout
// settle before the grab.
void save(QWidget* widget, const QString& folder, const QString& name) {
    widget->show();
    widget->adjustSize();
    QApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("prompt-sheets");
    QDir().mkpath(folder);
    const QString deep =
        folder + QStringLiteral("/Projects/2024/Customer-Documents-Archive/received-from-partner");
    QDir().mkpath(deep);
    QFile archive(deep + QStringLiteral("/Holiday photos 2024 (final).zip"));
    // Two bytes are enough, because the archive is handed to prompts here and is not extracted.
    if (archive.open(QIODevice::WriteOnly))
        archive.write("PK");
    // Closing flushes the bytes, so the file has its full size on disk before LocalFile::make gets
    // its path.
    archive.close();
    QNFile file;
    file.fileObject = platform::LocalFile::make(archive.fileName());
    QNFile other;
    // The second item is a folder, so the sheet for many items covers both a file and a folder.
    other.fileObject = platform::LocalFile::make(deep);
    QNPasswordManager::shared().insertCompressPasswordWithPassword(QStringLiteral("recent one"));

    for (const QString& language :
         {QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant")}) {
        // Language and palette are set before the round's widgets exist, so these are built under
        // both settings instead of being switched afterwards. Three languages in two palettes make
        // six rounds, and a file name ends in the round, as in password-sheet-zh-Hans-dark.png.
        QNDefaults::set(language, QStringLiteral("QNLanguage"));
        for (const bool dark : {false, true}) {
            useSheetAppearance(dark);
            const QString suffix = language + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
            // Declared first, the window is destroyed last in each round. The sheets below are its
            // children on the stack, and each leaves its parent when it goes, so the window does
            // not delete them a second time.
            QWidget window;
            window.resize(700, 500);
            window.show();

            PasswordInputViewController sheet(file, {}, &window);
            save(&sheet, folder, QStringLiteral("password-sheet-") + suffix);
            PasswordInputViewController withBook(file, {QStringLiteral("from the book")}, &window);
            save(&withBook, folder, QStringLiteral("password-sheet-book-") + suffix);
            QTest::keyClicks(withBook.findChild<QLineEdit*>(QStringLiteral("passwordEntry")),
                             QStringLiteral("typed"));
            save(&withBook, folder, QStringLiteral("password-sheet-typed-") + suffix);

            ConfirmCompressionViewController compression({file}, &window);
            save(&compression, folder, QStringLiteral("compression-sheet-") + suffix);
            ConfirmCompressionViewController many({file, other}, &window);
            QTest::keyClicks(many.findChild<QLineEdit*>(QStringLiteral("passwordEntry")),
                             QStringLiteral("pw"));
            save(&many, folder, QStringLiteral("compression-sheet-many-") + suffix);
            // The same sheet is grabbed again with its name emptied, while the password typed
            // above stays in its field.
            many.findChild<QLineEdit*>(QStringLiteral("nameTextField"))->setText(QString());
            save(&many, folder, QStringLiteral("compression-sheet-noname-") + suffix);

            UnarchiveProgressViewController progress(&window);
            save(&progress, folder, QStringLiteral("progress-sheet-start-") + suffix);
            progress.updateProgress(0.424);
            save(&progress, folder, QStringLiteral("progress-sheet-") + suffix);

            // The pointer deletes the alert at the end of the round, before its parent window
            // goes.
            std::unique_ptr<QNPasswordAlert> alert(
                QNPasswordAlert::make(QNPasswordAlert::Book::read(QStringLiteral("a.zip"), 1),
                                      QNPasswordAlertPurpose::preview, &window));
            save(alert.get(), folder, QStringLiteral("password-alert-") + suffix);

            // Both alerts are requested before either is grabbed, and the boxes are then looked up
            // among the window's children.
            showErrorAlert(QNError::extractError, &window, QUrl());
            showErrorAlert(QNError::openAppError, &window, true);
            QApplication::processEvents();
            // Each grab takes the next number, so the first is error-alert0-en-light.png and the
            // second error-alert1-en-light.png.
            int n = 0;
            for (QMessageBox* box : window.findChildren<QMessageBox*>()) {
                if (box->isVisible())
                    save(box, folder, QStringLiteral("error-alert%1-").arg(n++) + suffix);
                box->reject();
                QApplication::processEvents();
                // The children are searched again because the outer list was taken before this box
                // closed, and a box shown since then would be missing from it.
                for (QMessageBox* next : window.findChildren<QMessageBox*>()) {
                    if (next->isVisible() && next != box)
                        save(next, folder, QStringLiteral("error-alert%1-").arg(n++) + suffix);
                }
            }
        }
    }
    return 0;
}
