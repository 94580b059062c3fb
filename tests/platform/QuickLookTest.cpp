/*
 * Shows files of many kinds in a QuickLookView and checks which Kind it settles on and what its
 * child widgets, found by object name, then display. The fixture makes two folders, of which only
 * cache is the allowed root, so outside serves for paths that must be refused. Files that cannot
 * be shown as picture, text or PDF fall back to a summary, while paths that lead out of the root
 * or to nothing are refused. The last tests step through items in a QuickLookPanel and check its
 * shared instance.
 */
#include "platform/widgets/QuickLookPanel.h"
#include "platform/widgets/QuickLookView.h"
#include "tests/platform/QtPrinters.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QtEndian>
#include <gtest/gtest.h>

using platform::QuickLookPanel;
using platform::QuickLookView;
using Kind = platform::QuickLookView::Kind;

namespace {

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // Truncate matters when a test writes the same name again, as a longer earlier content would
    // otherwise leave its tail. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// Computes the checksum PNG chunks carry, one bit at a time. The expression 0u - (crc & 1u) is all
// ones when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
quint32 crc32(const QByteArray& data) {
    quint32 crc = 0xffffffffu;
    for (const char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims the given size, with nothing behind it: only the header is real.
QByteArray pngHeaderClaiming(quint32 width, quint32 height) {
    // The type is kept together with the data because the checksum covers both but not the length.
    // The length counts the data alone: 4 + 4 + 5 = 13, the 0d that ends the hex prefix below.
    QByteArray chunk("IHDR");
    char be[4];
    qToBigEndian(width, be);
    chunk.append(be, 4);
    qToBigEndian(height, be);
    chunk.append(be, 4);
    // The explicit length is needed because the bytes contain zeros, at which a plain C string
    // would end.
    chunk.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d");
    png += chunk;
    qToBigEndian(crc32(chunk), be);
    png.append(be, 4);
    return png;
}

class QuickLookTest : public ::testing::Test {
protected:
    // The root is set before any file is shown, and the view is exposed at a known size because
    // pictures are decoded to fit it.
    void SetUp() override {
        cache = TestSession::instance().makeFolder(QStringLiteral("cache"));
        outside = TestSession::instance().makeFolder(QStringLiteral("outside"));
        view.resize(400, 300);
        view.setAllowedRoot(cache);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Joins without cleaning the name, which lets a test pass "../" through to the view.
    QString inCache(const QString& name) const { return cache + QLatin1Char('/') + name; }

    QString cache;
    QString outside;
    QuickLookView view;
};

} // namespace

TEST_F(QuickLookTest, PictureIsDecodedToFitTheView) {
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(inCache(QStringLiteral("wide.png"))));
    EXPECT_EQ(view.showFile(inCache(QStringLiteral("wide.png"))), Kind::Picture);
    const QPixmap shown = view.findChild<QLabel*>(QStringLiteral("quickLookPicture"))->pixmap();
    ASSERT_FALSE(shown.isNull());
    // The pixmap is measured in device pixels: at a ratio of 2, the 400 wide view may hold 800 of
    // them. The tolerance below leaves room for rounding the height.
    EXPECT_LE(shown.width(), 400 * shown.devicePixelRatio());
    EXPECT_NEAR(double(shown.width()) / shown.height(), 2.0, 0.02);
}

TEST_F(QuickLookTest, PictureWithAbsurdDimensionsIsRefusedBeforeDecoding) {
    writeFile(inCache(QStringLiteral("bomb.png")), pngHeaderClaiming(100000, 100000));
    writeFile(inCache(QStringLiteral("tall.png")), pngHeaderClaiming(20000, 20000));
    // Refused as a picture, the file is still described.
    EXPECT_EQ(view.showFile(inCache(QStringLiteral("bomb.png"))), Kind::Summary);
    EXPECT_EQ(view.showFile(inCache(QStringLiteral("tall.png"))), Kind::Summary);
    // The label must name the file shown last, not the one before it.
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("quickLookName"))->text(), QStringLiteral("tall.png"));

    // Sizes are fitted to 400 by 300 without enlarging: 4000 by 3000 shrinks tenfold, 100 by 50
    // stays. 20000 by 20000 is accepted only with the flag set, and then the height limits it to
    // 300 by 300. 100000 by 10 is refused even with the flag, and so is an empty size.
    const std::tuple<QSize, bool, std::optional<QSize>> cases[] = {
        {{4000, 3000}, false, QSize(400, 300)}, {{100, 50}, false, QSize(100, 50)},
        {{20000, 20000}, false, std::nullopt},  {{20000, 20000}, true, QSize(300, 300)},
        {{100000, 10}, true, std::nullopt},     {{0, 10}, false, std::nullopt},
    };
    for (const auto& [original, scaled, expected] : cases)
        EXPECT_EQ(QuickLookView::decodeSize(original, {400, 300}, scaled), expected) << original.width();
}

TEST_F(QuickLookTest, TextIsShownAsPlainCharactersAndOnlyItsStart) {
    // Both the name and the content hold markup, so treating either as rich text would change what
    // is displayed.
    const QString name = inCache(QStringLiteral("read <b>me<i>.txt"));
    writeFile(name, "<b>not bold</b> &amp;\n");
    ASSERT_EQ(view.showFile(name), Kind::Text);
    auto* text = view.findChild<QPlainTextEdit*>(QStringLiteral("quickLookText"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("<b>not bold</b> &amp;\n"));

    QByteArray big(QuickLookView::textLimit + 5000, 'a');
    big[QuickLookView::textLimit - 1] = '\xc3'; // the first byte of "é", cut by the limit
    big[QuickLookView::textLimit] = '\xa9';
    writeFile(inCache(QStringLiteral("big.log")), big);
    ASSERT_EQ(view.showFile(inCache(QStringLiteral("big.log"))), Kind::Text);
    // The halved character is dropped whole: textLimit bytes are read, the last is a lone lead
    // byte, and textLimit - 1 letters remain. It must not make the text count as invalid UTF-8.
    EXPECT_EQ(text->toPlainText(), QString(QuickLookView::textLimit - 1, QLatin1Char('a')));

    // In order: valid UTF-8; a lone e9, invalid as UTF-8 and so read as Latin-1; a UTF-8 byte
    // order mark, which is dropped; and little-endian UTF-16 with its mark. The "bom" literal is
    // split because b would otherwise continue the hex escape, and the last one needs its length
    // of 6 because it contains zeros.
    const std::pair<QByteArray, QString> encodings[] = {
        {"caf\xc3\xa9", QStringLiteral("café")},
        {"caf\xe9", QStringLiteral("café")},
        {"\xef\xbb\xbf"
         "bom",
         QStringLiteral("bom")},
        {QByteArray("\xff\xfeh\0i\0", 6), QStringLiteral("hi")},
    };
    for (const auto& [bytes, expected] : encodings) {
        writeFile(inCache(QStringLiteral("enc.txt")), bytes);
        EXPECT_EQ(QuickLookView::readTextStart(inCache(QStringLiteral("enc.txt"))), expected);
    }
}

TEST_F(QuickLookTest, PdfIsShownInThePdfView) {
    {
        // The inner block ends the painter first and then the writer, which completes the file
        // before the view opens it.
        QPdfWriter writer(inCache(QStringLiteral("doc.pdf")));
        QPainter painter(&writer);
        painter.drawText(QPointF(100, 100), QStringLiteral("page one"));
        writer.newPage();
        painter.drawText(QPointF(100, 100), QStringLiteral("page two"));
    }
    EXPECT_EQ(view.showFile(inCache(QStringLiteral("doc.pdf"))), Kind::Pdf);
    // A broken PDF falls back to its description.
    writeFile(inCache(QStringLiteral("broken.pdf")), "%PDF-1.4\nnot really\n");
    EXPECT_EQ(view.showFile(inCache(QStringLiteral("broken.pdf"))), Kind::Summary);
}

TEST_F(QuickLookTest, OtherFilesShowIconNameTypeAndSize) {
    const QString name = inCache(QStringLiteral("<b>data<i>.bin"));
    // Zero bytes keep the content from passing as text. The size is given in decimal units: 12345
    // / 1000 is 12.3, where 1024 would give 12.1.
    writeFile(name, QByteArray(12345, '\0'));
    ASSERT_EQ(view.showFile(name), Kind::Summary);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("quickLookName"))->text(),
              QStringLiteral("<b>data<i>.bin"));
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("quickLookName"))->textFormat(), Qt::PlainText);
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("quickLookSize"))->text(), QStringLiteral("12.3 kB"));
    EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("quickLookType"))->text().isEmpty());
    EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("quickLookIcon"))->pixmap().isNull());

    QDir().mkpath(inCache(QStringLiteral("folder")));
    EXPECT_EQ(view.showFile(inCache(QStringLiteral("folder"))), Kind::Summary);
}

TEST_F(QuickLookTest, NothingOutsideTheRootIsShownThroughALink) {
    writeFile(outside + QStringLiteral("/secret.txt"), "secret");
    writeFile(inCache(QStringLiteral("entry.txt")), "entry");
    // QFile::link() takes the target first and the link's own name second.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.txt"), inCache(QStringLiteral("escape.txt"))));
    ASSERT_TRUE(QFile::link(outside, inCache(QStringLiteral("escape-folder"))));
    // A link as such is allowed; what counts is where it leads, and this one stays in the root.
    ASSERT_TRUE(QFile::link(inCache(QStringLiteral("entry.txt")), inCache(QStringLiteral("inside.txt"))));
    // A sibling whose name merely starts like the root's.
    const QString sibling = cache + QStringLiteral("-other");
    QDir().mkpath(sibling);
    writeFile(sibling + QStringLiteral("/x.txt"), "x");

    const std::pair<QString, Kind> cases[] = {
        {inCache(QStringLiteral("escape.txt")), Kind::Refused},
        {inCache(QStringLiteral("escape-folder/secret.txt")), Kind::Refused},
        {inCache(QStringLiteral("../outside/secret.txt")), Kind::Refused},
        {sibling + QStringLiteral("/x.txt"), Kind::Refused},
        {inCache(QStringLiteral("missing.txt")), Kind::Refused},
        {inCache(QStringLiteral("inside.txt")), Kind::Text},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(view.showFile(path), expected) << path.toStdString();
        if (expected == Kind::Refused) {
            EXPECT_FALSE(view.findChild<QPlainTextEdit*>(QStringLiteral("quickLookText"))
                             ->toPlainText()
                             .contains(QStringLiteral("secret")));
        }
    }
}

TEST_F(QuickLookTest, PanelStepsThroughItemsAndClosesOnEscapeAndSpace) {
    writeFile(inCache(QStringLiteral("a.txt")), "first");
    writeFile(inCache(QStringLiteral("b.txt")), "second");
    writeFile(outside + QStringLiteral("/c.txt"), "third");
    QWidget owner;
    owner.show();
    QuickLookPanel panel(&owner);
    panel.setAllowedRoot(cache);
    // The third item lies outside the root. Stepping on to it is allowed but shows Refused, and
    // being last it also disables the next button.
    panel.setItems({inCache(QStringLiteral("a.txt")), inCache(QStringLiteral("b.txt")),
                    outside + QStringLiteral("/c.txt")});
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_TRUE(panel.isWindow());
    EXPECT_EQ(panel.windowModality(), Qt::NonModal);
    EXPECT_EQ(panel.windowTitle(), QStringLiteral("a.txt"));
    auto* previous = panel.findChild<QToolButton*>(QStringLiteral("quickLookPrevious"));
    auto* next = panel.findChild<QToolButton*>(QStringLiteral("quickLookNext"));
    EXPECT_FALSE(previous->isEnabled());

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(panel.currentIndex(), 1);
    EXPECT_EQ(panel.findChild<QPlainTextEdit*>(QStringLiteral("quickLookText"))->toPlainText(),
              QStringLiteral("second"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(panel.view()->kind(), Kind::Refused);
    EXPECT_FALSE(next->isEnabled());
    QTest::mouseClick(previous, Qt::LeftButton);
    EXPECT_EQ(panel.currentIndex(), 1);

    panel.activateWindow();
    panel.findChild<QPlainTextEdit*>(QStringLiteral("quickLookText"))->setFocus();
    // Space goes to the focused text widget, which would normally take the key itself, so the
    // panel has to catch it there. Without a focus widget the panel receives it directly.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &panel, Qt::Key_Space);
    EXPECT_FALSE(panel.isVisible());

    panel.present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::keyClick(&panel, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
}

// Needs a process in which shared() has not been called yet; the tests above build panels of their
// own.
TEST(QuickLookPanelShared, IsMadeOnceOnFirstUse) {
    EXPECT_FALSE(QuickLookPanel::sharedExists());
    QuickLookPanel* panel = QuickLookPanel::shared();
    EXPECT_TRUE(QuickLookPanel::sharedExists());
    EXPECT_EQ(QuickLookPanel::shared(), panel);
    // Without a parent, the deletion of some window cannot take the shared panel along.
    EXPECT_EQ(panel->parentWidget(), nullptr);
}
