/*
 * Edits a MaskedPasswordBox the way a user does, by keys, clipboard and input method, and checks
 * that the real password follows while the box shows dots. Each entry of a table holds an edit and
 * the password it should leave, and one test runs them all, each on a new box. A second test
 * covers passwords set by the program, which must not count as edits or be undone.
 */
#include "app/Prompts/MaskedPasswordBox.h"

#include "tests/app/Prompts/PromptFixture.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Edit = std::function<void(MaskedPasswordBox&)>;

// Key by key, with the text each key brings, so that any character can be typed.
void type(MaskedPasswordBox& box, const QString& text) {
    // Split by code point and not by QChar, so that a character stored as a surrogate pair arrives
    // in one key event, as from a keyboard.
    for (const uint character : text.toUcs4()) {
        const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&character), 1);
        // The key code is left unknown because the box takes the character from the event's text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(&box, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(&box, &release);
    }
}

void key(MaskedPasswordBox& box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&box, key, modifiers);
}

void commit(MaskedPasswordBox& box, const QString& preedit, const QString& committed) {
    // An input method first shows what it composes, then commits the text.
    QInputMethodEvent composing(preedit, {});
    QApplication::sendEvent(&box, &composing);
    // Carries no preedit text, so it ends the composition, and only the committed string stays in
    // the box.
    QInputMethodEvent done;
    done.setCommitString(committed);
    QApplication::sendEvent(&box, &done);
}

struct EditCase {
    const char* name;
    // The state the box starts in. An edit may change it, as the last case does.
    bool masked;
    Edit edit;
    QString password;
};

const EditCase editCases[] = {
    {"typing", true, [](auto& b) { type(b, QStringLiteral("s3cr3t")); }, QStringLiteral("s3cr3t")},
    {"backspace in the middle", true,
     [](auto& b) {
         type(b, QStringLiteral("abcd"));
         b.setCursorPosition(2);
         key(b, Qt::Key_Backspace);
     },
     QStringLiteral("acd")},
    {"typing over a selection", true,
     [](auto& b) {
         type(b, QStringLiteral("abcdef"));
         b.setSelection(1, 3);
         type(b, QStringLiteral("X"));
     },
     QStringLiteral("aXef")},
    {"paste at the caret", true,
     [](auto& b) {
         type(b, QStringLiteral("ab"));
         b.setCursorPosition(1);
         QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
         key(b, Qt::Key_V, Qt::ControlModifier);
     },
     QStringLiteral("apastedb")},
    {"paste over everything", true,
     [](auto& b) {
         type(b, QStringLiteral("old"));
         b.selectAll();
         QGuiApplication::clipboard()->setText(QStringLiteral("new"));
         b.paste();
     },
     QStringLiteral("new")},
    {"input method", true,
     [](auto& b) {
         type(b, QStringLiteral("pw"));
         commit(b, QStringLiteral("mi"), QStringLiteral("密码"));
     },
     QStringLiteral("pw密码")},
    {"characters beyond the basic plane", true,
     [](auto& b) {
         type(b, QStringLiteral("a\U0001F511b"));
         b.setCursorPosition(2); // after the key, which is one dot
         key(b, Qt::Key_Backspace);
     },
     QStringLiteral("ab")},
    {"undo and redo", true,
     [](auto& b) {
         type(b, QStringLiteral("ab"));
         // Each typed character is one undo step: "ab" goes to "a", then to empty, and the redo
         // brings back "a". Were both characters one step, the redo would give "ab".
         key(b, Qt::Key_Z, Qt::ControlModifier);
         key(b, Qt::Key_Z, Qt::ControlModifier);
         key(b, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
     },
     QStringLiteral("a")},
    {"cut is refused while masked", true,
     [](auto& b) {
         type(b, QStringLiteral("keep"));
         b.selectAll();
         // A known text on the clipboard, so that a cut or copy that went through would be
         // noticed.
         QGuiApplication::clipboard()->setText(QStringLiteral("before"));
         key(b, Qt::Key_X, Qt::ControlModifier);
         key(b, Qt::Key_C, Qt::ControlModifier);
         EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
     },
     QStringLiteral("keep")},
    {"plain editing", false,
     [](auto& b) {
         type(b, QStringLiteral("plain"));
         b.setSelection(0, 1);
         type(b, QStringLiteral("P"));
     },
     QStringLiteral("Plain")},
    {"masking again keeps the text", false,
     [](auto& b) {
         type(b, QStringLiteral("ab"));
         // Masked halfway through, so the X goes in at position 1 among dots and must land between
         // the real a and b.
         b.setMasked(true);
         b.setCursorPosition(1);
         type(b, QStringLiteral("X"));
         b.setMasked(false);
         EXPECT_EQ(b.text(), QStringLiteral("aXb"));
     },
     QStringLiteral("aXb")},
};

} // namespace

TEST(MaskedPasswordBox, EveryKindOfEditChangesThePasswordAndShowsOnlyDots) {
    for (const EditCase& c : editCases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The window owns the box and is destroyed at the end of the pass, so no undo history
        // carries over.
        auto* box = new MaskedPasswordBox(&window);
        window.show();
        box->setFocus();
        box->setMasked(c.masked);
        int edits = 0;
        QObject::connect(box, &MaskedPasswordBox::passwordEdited, box, [&] { ++edits; });
        c.edit(*box);
        EXPECT_EQ(box->password(), c.password);
        // Only that an edit was signalled is checked, as the number of signals differs from case
        // to case.
        EXPECT_GT(edits, 0);
        // The mask is read after the edit, which may have switched it. Dots are counted by code
        // point, so a character made of two QChars is one dot.
        const QString shown =
            box->isMasked() ? QString(c.password.toUcs4().size(), QChar(0x25CF)) : c.password;
        EXPECT_EQ(box->text(), shown);
    }
}

TEST(MaskedPasswordBox, SettingAPasswordIsNoEditAndStartsAFreshHistory) {
    MaskedPasswordBox box;
    box.show();
    QTest::keyClicks(&box, QStringLiteral("typed"));
    int edits = 0;
    // Connected after the typing, so that only setPassword() could raise the count.
    QObject::connect(&box, &MaskedPasswordBox::passwordEdited, &box, [&] { ++edits; });
    box.setPassword(QStringLiteral("chosen"));
    EXPECT_EQ(edits, 0);
    // Undo must not bring "typed" back, since the history starts anew with the password that was
    // set.
    box.undoEdit();
    EXPECT_EQ(box.password(), QStringLiteral("chosen"));
    // The box was never told to mask, so the six dots for "chosen" also show that it starts out
    // masked.
    EXPECT_EQ(box.text(), QString(6, QChar(0x25CF)));
}
