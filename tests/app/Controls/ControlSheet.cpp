// Renders every drawn control, in its states, onto one sheet, light and dark, at scale 1
// and 2, as PNG files in the folder given as the argument: the way to look at the controls
// without the application.
#include "app/Controls/AddFileButton.h"
#include "app/Controls/CancelSecureExtractButton.h"
#include "app/Controls/CompressButton.h"
#include "app/Controls/DarkAwareView.h"
#include "app/Controls/DeleteButton.h"
#include "app/Controls/ErrorFileActionButton.h"
#include "app/Controls/ExtractAllButton.h"
#include "app/Controls/ExtractButton.h"
#include "app/Controls/ExtractSelectedButton.h"
#include "app/Controls/FeedbackButton.h"
#include "app/Controls/MoreToolsButton.h"
#include "app/Controls/NamedColor.h"
#include "app/Controls/PasswordButton.h"
#include "app/Controls/PendingOperationView.h"
#include "app/Controls/PreviewArchiveActionButton.h"
#include "app/Controls/ProgressHUD.h"
#include "app/Controls/ProgressIndicatorLayer.h"
#include "app/Controls/QNCancellableProgressView.h"
#include "app/Controls/QNDropTargeButton.h"
#include "app/Controls/QNInlineButton.h"
#include "app/Controls/QNMessageHUD.h"
#include "app/Controls/QNRoundTexuredButton.h"
#include "app/Controls/RevealCompressedFileActionButton.h"
#include "app/Controls/RevealExtractedButton.h"
#include "app/Controls/SecureExtractButton.h"
#include "app/Controls/SettingsButton.h"
#include "app/Controls/SpinningProgressIndicatorLayer.h"
#include "app/Controls/TipsButton.h"
#include "tests/support/SheetAppearance.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QSvgRenderer>
#include <cstdio>

namespace {

// Keeps the event loop running for at least the given time, so that timers, fades and window
// activation go on; a plain sleep would hold them all up. Each pass handles events for at most
// about 20 ms before the time is checked again.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

/// An image of the bundle, drawn from its vector source at the sheet's scale.
class SvgView : public QWidget {
public:
    explicit SvgView(const QString& path)
        : m_renderer(path) {
        // The toast's white glyphs are drawn on a toast's colour.
        if (QFileInfo(path).baseName().startsWith(QLatin1String("hud_"))) {
            // A child widget does not paint its palette's window colour by itself; without this
            // the colour set below would not appear.
            setAutoFillBackground(true);
            QPalette colours = palette();
            colours.setColor(QPalette::Window, QColor(0x4F, 0x9F, 0xD8));
            setPalette(colours);
        }
    }
    // The size stated in the SVG, which buildSheet uses to place the image.
    QSize sizeHint() const override { return m_renderer.defaultSize(); }

protected:
    // Drawn from the vector data on every paint, so at scale 2 the image gains detail instead of
    // being enlarged from pixels.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        m_renderer.render(&painter, QRectF(rect()));
    }

private:
    QSvgRenderer m_renderer;
};

/// Lays controls out in rows, each with a caption under it.
class Sheet {
public:
    // Keeps only a position on the page; the page owns the controls and captions, so the Sheet may
    // go once the layout is done.
    explicit Sheet(QWidget* page)
        : m_page(page) {}

    // Places the widget at the current position and returns it with its own type, so the caller
    // can go on setting it up. A control of 68 x 45 at 12,12 gets its caption at y 59, and the
    // next one starts at x 94. Narrow controls still take a column of 60 for the caption: one 40
    // wide moves x from 12 to 86.
    template <class W>
    W* add(W* widget, QSize size, const QString& caption) {
        widget->setParent(m_page);
        widget->setGeometry(m_x, m_y, size.width(), size.height());
        auto* label = new QLabel(caption, m_page);
        QFont small = label->font();
        small.setPixelSize(10);
        label->setFont(small);
        label->setGeometry(m_x, m_y + size.height() + 2, std::max(size.width(), 60), 14);
        m_x += std::max(size.width(), 60) + 14;
        // The 18 points hold the gap of 2, the caption of 14 and 2 to spare. The tallest control
        // sets the height of the row.
        m_rowHeight = std::max(m_rowHeight, size.height() + 18);
        // m_x already includes the gap after the control, and that gap becomes the margin at the
        // right edge of the page.
        m_width = std::max(m_width, m_x);
        return widget;
    }
    // Starts again at the left margin, below the tallest item of the row. After a first row of
    // toolbar buttons 45 high, y goes from 12 to 12 + 63 + 12 = 87.
    void newRow() {
        m_y += m_rowHeight + 12;
        m_x = 12;
        m_rowHeight = 0;
    }
    // Counts the row still being filled, so no closing newRow is needed; the result is final only
    // after the last add.
    QSize extent() const { return {m_width, m_y + m_rowHeight + 12}; }

private:
    QWidget* m_page;
    int m_x = 12;
    int m_y = 12;
    int m_rowHeight = 0;
    int m_width = 0;
};

// Makes a toolbar button of the given class in one of its two looks. The hover state is set
// directly, because no pointer moves over the sheet.
template <class B>
B* toolbar(Sheet& sheet, const QString& title, bool hovering, int width = 68) {
    auto* button = new B;
    button->setButtonTitle(title);
    button->setIsMoseHovering(hovering);
    return sheet.add(button, {width, 45}, hovering ? title + QStringLiteral(" (hover)") : title);
}

// Fills the page row by row, then sizes and shows it, and sets the focus last. The page owns
// everything that is added to it.
void buildSheet(QWidget* page) {
    Sheet sheet(page);
    // One row in the normal look and one hovered, with the same buttons in the same order, so the
    // two states stand one above the other.
    for (const bool hovering : {false, true}) {
        toolbar<AddFileButton>(sheet, QStringLiteral("Add"), hovering);
        toolbar<DeleteButton>(sheet, QStringLiteral("Remove"), hovering);
        toolbar<TipsButton>(sheet, QStringLiteral("Tips"), hovering);
        toolbar<MoreToolsButton>(sheet, QStringLiteral("More Tools"), hovering);
        toolbar<FeedbackButton>(sheet, QStringLiteral("Feedback"), hovering);
        toolbar<PasswordButton>(sheet, QStringLiteral("Passwords"), hovering);
        toolbar<SettingsButton>(sheet, QStringLiteral("Settings"), hovering);
        toolbar<ExtractAllButton>(sheet, QStringLiteral("Extract All"), hovering, 86);
        toolbar<ExtractSelectedButton>(sheet, QStringLiteral("Extract Selected"), hovering, 86);
        sheet.newRow();
    }

    auto* compress = new CompressButton;
    compress->setText(QStringLiteral("Compress"));
    sheet.add(compress, {142, 35}, QStringLiteral("Compress"));
    auto* extract = new ExtractButton;
    extract->setText(QStringLiteral("Extract"));
    sheet.add(extract, {142, 35}, QStringLiteral("Extract"));
    sheet.add(new SecureExtractButton, {140, 35}, QStringLiteral("Secure Extract"));
    sheet.add(new CancelSecureExtractButton, {140, 35}, QStringLiteral("Cancel"));
    // Twice the usual 142 x 35, to show how the drawing scales with the button.
    auto* big = new CompressButton;
    big->setText(QStringLiteral("Compress"));
    sheet.add(big, {284, 70}, QStringLiteral("Compress 284 x 70"));
    sheet.newRow();

    sheet.add(new QNDropTargeButton, {350, 260}, QStringLiteral("Drop target"));
    auto* hovered = new QNDropTargeButton;
    hovered->setIsMoseHovering(true);
    sheet.add(hovered, {350, 260}, QStringLiteral("Drop target, highlighted"));
    sheet.add(new QNDropTargeButton, {500, 200}, QStringLiteral("Drop target, wide frame"));
    sheet.newRow();

    sheet.add(new PreviewArchiveActionButton, {40, 40}, QStringLiteral("Preview"));
    sheet.add(new RevealCompressedFileActionButton, {40, 52}, QStringLiteral("Reveal zip"));
    sheet.add(new RevealExtractedButton, {40, 40}, QStringLiteral("Reveal"));
    sheet.add(new ErrorFileActionButton, {40, 40}, QStringLiteral("Error"));
    sheet.add(new PendingOperationView, {40, 40}, QStringLiteral("Pending"));
    // Kept in a variable because the focus can be given only after the page is shown, at the end
    // of this function.
    auto* focused = sheet.add(new RevealExtractedButton, {40, 40}, QStringLiteral("Focused"));
    auto* focusedToolbar = toolbar<SettingsButton>(sheet, QStringLiteral("Focused"), false);
    auto* grey = sheet.add(new QNRoundTexuredButton, {90, 28}, QStringLiteral("Round, default"));
    grey->setText(QStringLiteral("Cancel"));
    auto* green = sheet.add(new QNRoundTexuredButton, {90, 28}, QStringLiteral("Round, green"));
    green->setText(QStringLiteral("Compress"));
    green->setBgColor(QColor(0x66, 0xBB, 0x6A));
    auto* inlineButton = sheet.add(new QNInlineButton, {90, 28}, QStringLiteral("Inline"));
    inlineButton->setText(QStringLiteral("Details"));
    inlineButton->setTitleColor(QColor(0x66, 0xBB, 0x6A));
    auto* dark = sheet.add(new DarkAwareView, {60, 40}, QStringLiteral("Dark-aware"));
    dark->setBgColorName(QStringLiteral("toolbarBgColorHighlighted"));
    auto* progress = sheet.add(new QNCancellableProgressView, {240, 52}, QStringLiteral("Row progress"));
    progress->primaryTextField()->setText(QStringLiteral("Extracting photos.zip"));
    progress->secondaryTextField()->setText(QStringLiteral("12.4 MB of 31 MB"));
    progress->setProgress(0.4);
    sheet.newRow();

    for (const HudType type : {HudType::Info, HudType::Warning, HudType::Error}) {
        // Each toast gets an empty host widget of its own to appear over, so the toasts do not
        // cover one another.
        auto* host = sheet.add(new QWidget, {520, 60}, QStringLiteral("Toast %1").arg(hudImageName(type)));
        showHUD(host, QStringLiteral("A message of type %1 shown as a toast").arg(int(type)), type, false);
        // Two toasts of 520 points fill a row, so the third begins a new one.
        if (type == HudType::Warning)
            sheet.newRow();
    }
    sheet.newRow();

    struct HudCase {
        ProgressHUDMode::Kind kind;
        const char* caption;
        const char* status;
    };
    const HudCase huds[] = {{ProgressHUDMode::Kind::indeterminate, "HUD spinner", "Working"},
                            {ProgressHUDMode::Kind::determinate, "HUD 25 %", "Copying"},
                            {ProgressHUDMode::Kind::info, "HUD info", "Note"},
                            {ProgressHUDMode::Kind::success, "HUD success", "Done"},
                            {ProgressHUDMode::Kind::error, "HUD error", "Failed"},
                            {ProgressHUDMode::Kind::text, "HUD text, dark", "Only text"}};
    // Each mode gets its own host. The progress of 0.25 is given to every HUD, as the fraction
    // behind the caption of 25 %, and the dark style and the black mask are each shown on one mode
    // only, so the sheet covers them without further cases.
    for (const HudCase& c : huds) {
        auto* host = sheet.add(new QWidget, {220, 260}, QString::fromLatin1(c.caption));
        auto* hud = new ProgressHUD(host);
        hud->setMode(ProgressHUDMode::of(c.kind));
        hud->setStatus(QString::fromLatin1(c.status));
        hud->setProgress(0.25);
        if (c.kind == ProgressHUDMode::Kind::text)
            hud->setStyle(ProgressHUDStyle::dark());
        if (c.kind == ProgressHUDMode::Kind::error)
            hud->maskType = ProgressHUDMaskType::black();
        hud->showOver(host);
        // The indicator can be null, so it is tested first. Three steps move a spinner on from its
        // starting position.
        if (auto* spinner = hud->progressIndicator())
            for (int i = 0; i < 3; ++i)
                spinner->advancePosition();
    }
    sheet.newRow();

    auto* spinning = sheet.add(new SpinningProgressIndicatorLayer, {48, 48}, QStringLiteral("Spinner"));
    for (int i = 0; i < 4; ++i)
        spinning->advancePosition();
    for (const double value : {0.0, 25.0, 70.0}) {
        auto* pie =
            sheet.add(new SpinningProgressIndicatorLayer, {48, 48}, QStringLiteral("Pie %1").arg(value));
        pie->setDeterminate(true);
        pie->setDoubleValue(value);
    }
    sheet.newRow();

    // Lists the bundle's resources at run time, so a new image appears on the sheet without a
    // change here; sorting by name keeps the order the same from run to run.
    const QStringList images = QDir(QStringLiteral(":/images")).entryList(QDir::Files, QDir::Name);
    for (const QString& name : images) {
        auto* image = new SvgView(QStringLiteral(":/images/") + name);
        // Width and height are limited to 96 separately: an image of 120 x 40 is given 96 x 40,
        // and smaller ones keep their own size.
        const QSize natural = image->sizeHint().boundedTo({96, 96});
        sheet.add(image, natural, QFileInfo(name).baseName());
        // Breaks the row after the middle image: with 9 images that is index 4, which gives rows
        // of 5 and 4.
        if (name == images.at(images.size() / 2))
            sheet.newRow();
    }

    // The extent is known only now that every control is placed. Showing the page also shows the
    // children added while it was hidden.
    page->resize(sheet.extent());
    page->show();
    page->activateWindow();
    // Lets the activation take effect first, since a widget has the focus only while its window is
    // active.
    settle(100);
    // The tab reason makes the focus look as if it came from the keyboard.
    focused->setFocus(Qt::TabFocusReason);
    settle(50);
    Q_UNUSED(focusedToolbar);
}

// Builds a new page for each picture, so every control is created under the appearance in force
// and nothing carries over from the picture before. Returns false if the picture could not be
// written.
bool render(const QString& folder, const QString& name, qreal scale) {
    QWidget page;
    page.setAutoFillBackground(true);
    buildSheet(&page);
    settle(700); // past the fades
    // The image has scale times as many pixels in each direction, and the device pixel ratio keeps
    // the painting in sheet points: a page of 500 x 400 at scale 2 gives 1000 x 800 pixels with
    // the same layout. The ratio must be set before the page is rendered.
    QImage image(page.size() * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(page.palette().color(QPalette::Window));
    page.render(&image);
    const QString path = QDir(folder).filePath(name);
    if (!image.save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    // A closer look at one part: BRAXEN_SHEET_CROP=x,y,width,height in sheet points.
    const QStringList crop = qEnvironmentVariable("BRAXEN_SHEET_CROP").split(QLatin1Char(','));
    // An unset variable splits into a single empty entry, so no crop is made unless four values
    // are given.
    if (crop.size() == 4) {
        const QRect area(crop[0].toInt(), crop[1].toInt(), crop[2].toInt(), crop[3].toInt());
        // Turns sheet points into pixels, so the same values show the same part at both scales:
        // 10,20,100,50 at scale 2 copies 200 x 100 pixels from 20,40.
        const QRect pixels(area.topLeft() * scale, area.size() * scale);
        image.copy(pixels).save(QDir(folder).filePath(QStringLiteral("crop-") + name));
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Qt reads the platform when the application object is created, so this must come first. A
    // platform chosen by the user is kept; otherwise no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("control-sheet");
    // Creates missing parent folders too, and does nothing if the folder is already there.
    QDir().mkpath(folder);
    bool ok =
        render(folder, QStringLiteral("light.png"), 1) && render(folder, QStringLiteral("light@2x.png"), 2);
    // Comes after both light pictures and before the dark ones, since each render takes its
    // colours from the appearance in force at that moment.
    useSheetAppearance(true);
    // The chain stops at the first picture that cannot be written, and the program then ends with
    // exit code 1.
    ok = ok && render(folder, QStringLiteral("dark.png"), 1) &&
         render(folder, QStringLiteral("dark@2x.png"), 2);
    return ok ? 0 : 1;
}
