/*
 * Checks the controls by what they paint and how they react: widgets are rendered into images
 * whose pixels are compared, and hover, drag, mouse and key events are sent to them directly. A
 * table of factories feeds the tests that hold for all drawn buttons, while the remaining tests
 * look at single controls. Hover and keyboard focus depend on an active window, so the fixture
 * shows and activates one before each test. Light or dark follows the application's palette, which
 * is shared by the whole process and is therefore reset after each test.
 */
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
#include "app/Controls/MouseHoverSensitiveView.h"
#include "app/Controls/NamedColor.h"
#include "app/Controls/PasswordButton.h"
#include "app/Controls/PendingOperationView.h"
#include "app/Controls/PreviewArchiveActionButton.h"
#include "app/Controls/QNCancellableProgressView.h"
#include "app/Controls/QNDropTargeButton.h"
#include "app/Controls/QNInlineButton.h"
#include "app/Controls/QNRoundTexuredButton.h"
#include "app/Controls/RevealCompressedFileActionButton.h"
#include "app/Controls/RevealExtractedButton.h"
#include "app/Controls/SecureExtractButton.h"
#include "app/Controls/SettingsButton.h"
#include "app/Controls/TipsButton.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using controls::NamedColor;

namespace {

// Renders the widget, or only the given region of it, into an image of the widget's full size. The
// empty flags leave out the window background and the child widgets, so a pixel the widget does
// not paint itself stays transparent; the alpha checks rely on that. An empty region means the
// whole widget, at offset 0,0.
QImage grab(QWidget& widget, const QRegion& region = {}) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A region is rendered at the offset given; put it where it lies in the widget.
    widget.render(&image, region.boundingRect().topLeft(), region, QWidget::RenderFlags());
    return image;
}

// The event is delivered at once, without moving the real pointer, so the hover state can be
// checked on the next line.
void enter(QWidget& widget) {
    const QPointF inside(widget.width() / 2.0, widget.height() / 2.0);
    QEnterEvent event(inside, inside, widget.mapToGlobal(inside));
    QApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&widget, &event);
}

struct ButtonKind {
    const char* name;
    // Returns a new button without a parent; the caller has to delete it or give it one.
    std::function<controls::DrawnButton*()> make;
    QSize size;
    // The name a screen reader should be given: the title set by the factory, or the button's own
    // text where the factory sets none.
    QString accessibleName;
};

/// Every drawn button, made with the title its window would give it.
std::vector<ButtonKind> drawnButtons() {
    // Both helpers hand back the button they were given, so creating and titling fit into one
    // expression. There are two because toolbar buttons take their title through setButtonTitle
    // and the others through setText.
    auto toolbar = [](auto* button) {
        button->setButtonTitle(QStringLiteral("Title"));
        return button;
    };
    auto titled = [](auto* button) {
        button->setText(QStringLiteral("Title"));
        return button;
    };
    const QString title = QStringLiteral("Title");
    // The factories copy the helpers by value, since they are called after this function has
    // returned.
    return {
        {"AddFileButton", [=] { return toolbar(new AddFileButton); }, {68, 45}, title},
        {"DeleteButton", [=] { return toolbar(new DeleteButton); }, {68, 45}, title},
        {"ExtractAllButton", [=] { return toolbar(new ExtractAllButton); }, {86, 45}, title},
        {"ExtractSelectedButton", [=] { return toolbar(new ExtractSelectedButton); }, {86, 45}, title},
        {"TipsButton", [=] { return toolbar(new TipsButton); }, {68, 45}, title},
        {"MoreToolsButton", [=] { return toolbar(new MoreToolsButton); }, {68, 45}, title},
        {"FeedbackButton", [=] { return toolbar(new FeedbackButton); }, {68, 45}, title},
        {"PasswordButton", [=] { return toolbar(new PasswordButton); }, {68, 45}, title},
        {"SettingsButton", [=] { return toolbar(new SettingsButton); }, {68, 45}, title},
        {"CompressButton", [=] { return titled(new CompressButton); }, {142, 35}, title},
        {"ExtractButton", [=] { return titled(new ExtractButton); }, {142, 35}, title},
        {"SecureExtractButton",
         [] { return new SecureExtractButton; },
         {140, 35},
         QStringLiteral("Secure Extract")},
        {"CancelSecureExtractButton",
         [] { return new CancelSecureExtractButton; },
         {140, 35},
         QStringLiteral("Cancel")},
        {"QNDropTargeButton",
         [] { return new QNDropTargeButton; },
         {350, 260},
         QStringLiteral("Drag and drop files here or click to add files")},
        {"PreviewArchiveActionButton",
         [] { return new PreviewArchiveActionButton; },
         {40, 40},
         QStringLiteral("Preview")},
        {"RevealCompressedFileActionButton",
         [] { return new RevealCompressedFileActionButton; },
         {40, 52},
         QStringLiteral("Show Compressed File")},
        {"RevealExtractedButton",
         [] { return new RevealExtractedButton; },
         {40, 40},
         QStringLiteral("Show Extracted Files")},
        {"ErrorFileActionButton",
         [] { return new ErrorFileActionButton; },
         {40, 40},
         QStringLiteral("Show Error")},
        {"QNRoundTexuredButton", [=] { return titled(new QNRoundTexuredButton); }, {90, 28}, title},
    };
}

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        // If the window does not become active this assertion fails and the test body is not run,
        // so hover and focus checks do not fail for an unrelated reason.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Keep the pointer off the controls, so that only the test's own events hover them.
        QCursor::setPos(window.mapToGlobal(QPoint(790, 590)));
    }
    // An empty palette takes back the dark one that a test may have set on the application;
    // otherwise the following tests would run in the dark appearance.
    void TearDown() override { QApplication::setPalette(QPalette()); }

    // Owns the widgets that tests create as its children, so those need no explicit delete.
    QWidget window;
};

} // namespace

// A button that worked out its layout from the rectangle being repainted, instead of from its own
// size, would draw something else in the strip and fail here.
TEST_F(ControlsTest, APartialRepaintDrawsWhatAFullOneDrawsThere) {
    for (const ButtonKind& kind : drawnButtons()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<controls::DrawnButton> button(kind.make());
        button->resize(kind.size);
        const QImage full = grab(*button);
        // A strip through the middle of the button, as when a window above it moves away.
        const QRect area(kind.size.width() / 4, kind.size.height() / 3, kind.size.width() / 2,
                         kind.size.height() / 3);
        const QImage partial = grab(*button, area);
        int differing = 0;
        // QRect's bottom and right are the last row and column inside it, hence the inclusive
        // loops. For a button of 68 x 45 the strip covers columns 17 to 50 and rows 15 to 29.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                differing += full.pixel(x, y) != partial.pixel(x, y);
        EXPECT_EQ(differing, 0);
        // Two fully transparent strips would match as well, so the comparison counts only if
        // something was drawn there.
        int painted = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                painted += qAlpha(full.pixel(x, y)) != 0;
        EXPECT_GT(painted, 0) << "the area holds part of the drawing";
    }
}

TEST_F(ControlsTest, DrawnButtonsAreReachedByTabAndActivatedFromTheKeyboard) {
    // Created first, so it stands before each button in the tab chain. Each button is deleted at
    // the end of its round, which leaves the next one directly after the field.
    auto* field = new QLineEdit(&window);
    field->show();
    for (const ButtonKind& kind : drawnButtons()) {
        SCOPED_TRACE(kind.name);
        auto* button = kind.make();
        button->setParent(&window);
        button->resize(kind.size);
        button->show();
        // The spy counts over the whole round: the mouse click makes 1, Space 2 and Return 3.
        QSignalSpy clicked(button, &QAbstractButton::clicked);

        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(kind.size.width() / 2, kind.size.height() / 2));
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_FALSE(button->hasFocus()) << "a click leaves the focus where it was";

        // Taken after the click but before the button gets the focus, to be compared with the
        // focused look below.
        const QImage unfocused = grab(*button);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_TRUE(button->hasFocus()) << "the button follows the field in the tab chain";
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(clicked.count(), 2);
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(clicked.count(), 3);
        EXPECT_NE(grab(*button), unfocused) << "focus is visible";

        // The interface belongs to Qt's accessibility cache, so it is not deleted here, and it
        // must not be used once the button is gone.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), kind.accessibleName);
        EXPECT_EQ(accessible->role(), QAccessible::Button);
        delete button;
    }
}

TEST_F(ControlsTest, ToolbarButtonsHighlightWhileHoveredInTheActiveWindow) {
    auto* button = new SettingsButton(&window);
    button->setButtonTitle(QStringLiteral("Settings"));
    button->resize(68, 45);
    button->show();
    const QColor normal = NamedColor::resolve(QStringLiteral("toolbarBgColorNormal"));
    const QColor highlighted = NamedColor::resolve(QStringLiteral("toolbarBgColorHighlighted"));
    // If both colours were equal, none of the comparisons below could tell a hovered button from a
    // normal one.
    ASSERT_NE(normal, highlighted);
    // Renders the button afresh on each call and reads a pixel close to the top edge, where the
    // plain background is expected. QColor drops the pixel's alpha, so only the colour itself is
    // compared.
    auto background = [&] { return QColor(grab(*button).pixel(34, 2)); };

    EXPECT_EQ(background(), normal);
    enter(*button);
    EXPECT_TRUE(button->isMoseHovering());
    EXPECT_EQ(background(), highlighted);
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(34, 20));
    EXPECT_EQ(background(), highlighted) << "pressing changes nothing in the look";
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(34, 20));
    leave(*button);
    EXPECT_FALSE(button->isMoseHovering());
    EXPECT_EQ(background(), normal);

    // Another window active: the mouse passing over changes nothing.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // The hover flag was cleared by the leave above, so a false here means that this enter was
    // ignored because the button's window is not the active one.
    enter(*button);
    EXPECT_FALSE(button->isMoseHovering());
}

TEST_F(ControlsTest, NamedColoursFollowTheAppearance) {
    const std::optional<NamedColor> normal = NamedColor::named(QStringLiteral("toolbarBgColorNormal"));
    ASSERT_TRUE(normal);
    EXPECT_NE(normal->light(), normal->dark());
    // An unknown name yields no colour from named, while resolve answers with a fully transparent
    // one, so painting with it leaves no mark.
    EXPECT_FALSE(NamedColor::named(QStringLiteral("noSuchColour")));
    EXPECT_EQ(NamedColor::resolve(QStringLiteral("noSuchColour")).alpha(), 0);
    for (const char* name : {"hudColorInfo", "hudColorWarning", "hudColorError", "toolbarBgColorHighlighted",
                             "toolbarTextColor", "dropTargetInstructionTextColor", "actionButtonTint"})
        EXPECT_TRUE(NamedColor::named(QString::fromLatin1(name))) << name;

    AddFileButton button;
    button.resize(68, 45);
    EXPECT_EQ(controls::currentAppearance(), controls::Appearance::light);
    EXPECT_EQ(QColor(grab(button).pixel(34, 2)), normal->light());
    QPalette dark;
    // The appearance is derived from the palette's window colour: this dark grey is enough to
    // switch it.
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QApplication::setPalette(dark);
    EXPECT_EQ(controls::currentAppearance(), controls::Appearance::dark);
    // The same button shows the dark colour without being rebuilt, because the colour is looked up
    // when it paints.
    EXPECT_EQ(QColor(grab(button).pixel(34, 2)), normal->dark());

    DarkAwareView view;
    view.resize(10, 10);
    EXPECT_EQ(qAlpha(grab(view).pixel(5, 5)), 0) << "no colour, no background";
    view.setBgColorName(QStringLiteral("toolbarBgColorHighlighted"));
    EXPECT_EQ(QColor(grab(view).pixel(5, 5)),
              NamedColor::named(QStringLiteral("toolbarBgColorHighlighted"))->dark());
}

// Sends the drag events by hand, in the order of a real drag: text that must not highlight the
// target, files that enter and leave, then files that enter again and are dropped.
TEST_F(ControlsTest, DropTargetHighlightsForFilesOnlyAndPassesTheDropOn) {
    /// The file list below the drop target, which takes the drop.
    class DropCatcher : public QWidget {
    public:
        using QWidget::QWidget;
        int drops = 0;

    protected:
        void dragEnterEvent(QDragEnterEvent* e) override { e->acceptProposedAction(); }
        void dropEvent(QDropEvent* e) override {
            ++drops;
            e->acceptProposedAction();
        }
    };
    auto* list = new DropCatcher(&window);
    // Qt delivers drag and drop events only to widgets that have asked for them.
    list->setAcceptDrops(true);
    list->resize(400, 300);
    // The target is a child of the list, so a drop sent to the target must be passed on to its
    // parent to be counted.
    auto* target = new QNDropTargeButton(list);
    target->resize(350, 260);
    list->show();

    // The events only point to their mime data, so both objects have to outlive every event that
    // uses them.
    QMimeData text;
    text.setText(QStringLiteral("plain text"));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.zip"))});
    const QPoint at(175, 130);

    QDragEnterEvent textEnter(at, Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(target, &textEnter);
    // Only the target's own highlight is checked; the list accepts whatever enters it, so the
    // event's accepted state would prove nothing here.
    EXPECT_FALSE(target->isReceivingDrag());

    QDragEnterEvent filesEnter(at, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(target, &filesEnter);
    EXPECT_TRUE(filesEnter.isAccepted());
    EXPECT_TRUE(target->isReceivingDrag());
    QDragLeaveEvent leaving;
    QApplication::sendEvent(target, &leaving);
    EXPECT_FALSE(target->isReceivingDrag());

    // The leave took the highlight away, so the files enter once more to make the drop end a
    // running drag.
    QApplication::sendEvent(target, &filesEnter);
    QDropEvent drop(at, Qt::CopyAction, &files, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    EXPECT_FALSE(target->isReceivingDrag());
    EXPECT_EQ(list->drops, 1) << "the list below adds the files";
    EXPECT_EQ(QNDropTargeButton::dropInstructionText().size(), 44);
}

TEST_F(ControlsTest, RoundTexturedButtonIsGreyWithAWhiteCentredTitle) {
    QNRoundTexuredButton button;
    button.setText(QStringLiteral("Cancel"));
    button.resize(90, 28);
    const QImage image = grab(button);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded, inset corner";
    // The pixel lies at half height near the left edge, inside the shape but clear of the title.
    // Comparing through rgb() brings both colours to 8 bits per channel; QColor keeps finer
    // values, so 0.5 might otherwise not equal the painted grey.
    EXPECT_EQ(QColor(image.pixel(4, 14)).rgb(), QColor::fromRgbF(0.5f, 0.5f, 0.5f).rgb());
    // The title is white and centred: its white pixels balance around the middle.
    int left = 0, right = 0;
    // The grey has a lightness of about 128, so the threshold of 200 picks out the title's pixels
    // and leaves out the background and most of the blended glyph edges.
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 90; ++x)
            if (QColor(image.pixel(x, y)).lightness() > 200)
                (x < 45 ? left : right)++;
    // Makes sure that a title was drawn at all before its balance is judged; the share on the left
    // may then lie between 0.35 and 0.65.
    EXPECT_GT(left + right, 10);
    EXPECT_NEAR(double(left) / (left + right), 0.5, 0.15);

    button.setBgColor(Qt::red);
    EXPECT_EQ(QColor(grab(button).pixel(4, 14)), QColor(Qt::red));
}

TEST_F(ControlsTest, SmallViewsKeepTheirParts) {
    QNInlineButton inlineButton;
    EXPECT_EQ(inlineButton.titleColor(), QColor(Qt::white));
    inlineButton.setTitleColor(Qt::green);
    inlineButton.setText(QStringLiteral("Later title"));
    EXPECT_EQ(inlineButton.titleColor(), QColor(Qt::green)) << "a new title keeps the colour";

    QNCancellableProgressView progress;
    // The parts are found by object name, so renaming one of them breaks this lookup even if the
    // view looks the same.
    for (const char* outlet : {"primaryTextField", "progressIndicator", "secondaryTextField", "cancelButton"})
        EXPECT_NE(progress.findChild<QWidget*>(QString::fromLatin1(outlet)), nullptr) << outlet;
    // Progress is a fraction shown on a bar of 1000 steps: 0.4 becomes 400, and 7 is limited to
    // 1.0 and becomes 1000.
    progress.setProgress(0.4);
    EXPECT_EQ(progress.progressIndicator()->value(), 400);
    progress.setProgress(7);
    EXPECT_EQ(progress.progressIndicator()->value(), 1000);
    EXPECT_FALSE(progress.cancelButton()->icon().isNull());

    // Placed in the fixture's active window, since it is to react to hovering.
    MouseHoverSensitiveView view(&window);
    view.show();
    enter(view);
    EXPECT_TRUE(view.isMoseHovering());
    leave(view);
    EXPECT_FALSE(view.isMoseHovering());

    PendingOperationView pending;
    pending.resize(40, 40);
    EXPECT_GT(qAlpha(grab(pending).pixel(10, 20)), 200) << "the clock's rim";
}
