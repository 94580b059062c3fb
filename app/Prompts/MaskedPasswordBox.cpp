/*
 * A password line edit that keeps the real text in m_password and shows either that text or one
 * dot per character. User changes, typed or pasted, arrive as the new displayed text; they are
 * translated into a change of the password, and display() then redraws the field. Since the line
 * edit's own history would hold dots, undo and redo run on two stacks of password and caret.
 * Carets are stored in characters, so they stay right when the display switches between dots and
 * text.
 */
#include "app/Prompts/MaskedPasswordBox.h"

#include "app/Common/Support/QNUtil.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>

namespace {

// Characters here are code points, as the masked edit counts them: one dot each.
int characterCount(const QString& text, int units) {
    return int(text.left(std::clamp<qsizetype>(units, 0, text.size())).toUcs4().size());
}

// The way back: character 2 of that same text is unit 3. Counts beyond either end are clamped.
int unitsOf(const QString& text, int characters) {
    const QList<uint> all = text.toUcs4();
    const int n = std::clamp(characters, 0, int(all.size()));
    return int(QString::fromUcs4(reinterpret_cast<const char32_t*>(all.constData()), n).size());
}

} // namespace

MaskedPasswordBox::MaskedPasswordBox(QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(QStringLiteral("maskedPasswordBox"));
    // Input methods still compose here: the text they commit arrives as an edit. Prediction and
    // learning are kept off, as for any password.
    setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    setDragEnabled(false);
    // textEdited fires for user edits and not for setText(), so display() cannot set off edited()
    // again.
    connect(this, &QLineEdit::textEdited, this, &MaskedPasswordBox::edited);
}

// Starts afresh: the history goes too, so undo cannot bring back an earlier password, and no
// passwordEdited is emitted.
void MaskedPasswordBox::setPassword(const QString& password) {
    m_password = password;
    m_undo.clear();
    m_redo.clear();
    display({m_password, int(m_password.toUcs4().size())});
}

void MaskedPasswordBox::setMasked(bool masked) {
    if (masked == m_masked)
        return;
    // Taken before the flag flips, because the caret has to be counted in the text that is still
    // on show.
    const State state = current();
    m_masked = masked;
    display(state);
}

MaskedPasswordBox::State MaskedPasswordBox::current() const {
    return {m_password, characterCount(text(), cursorPosition())};
}

// The one place that writes the field, keeping m_password, m_shown and the visible text in step.
// Signals are blocked meanwhile, so callers emit passwordEdited themselves where it is due.
void MaskedPasswordBox::display(const State& state) {
    m_password = state.password;
    m_shown = m_masked ? QString(m_password.toUcs4().size(), QNUtil::maskCharacter) : m_password;
    const QSignalBlocker blocker(this);
    // setText also empties the line edit's own history, which would hold the dots.
    setText(m_shown);
    setCursorPosition(unitsOf(m_shown, state.caret));
}

void MaskedPasswordBox::edited(const QString& newText) {
    if (newText == m_shown)
        return;
    // Read before display() replaces the text and moves the cursor.
    const int caret = cursorPosition();
    const QString before = m_password;
    const QNUtil::MaskedEdit edit =
        QNUtil::updateMaskedPassword(m_masked, m_shown, newText, m_password, caret);
    // Counted in the text as just edited. An emoji typed after two dots leaves the caret at unit
    // 4, which is character 3, and so behind the third dot after the redraw.
    const int caretCharacters = characterCount(newText, caret);
    if (edit.password != before) {
        // The caret of the old state is set to its end, as the position before the edit is no
        // longer known here. A new edit also makes the redo states obsolete.
        m_undo << State{before, int(before.toUcs4().size())};
        m_redo.clear();
    }
    display({edit.password, caretCharacters});
    Q_EMIT passwordEdited();
}

// Puts a full password in place of the typed start and selects the added part: with "se" typed and
// "secret" completed, four characters from position 2 are selected, so the next key replaces them.
// It can be undone, but passwordEdited is not emitted.
void MaskedPasswordBox::showCompletion(const QString& completed) {
    const int typed = characterCount(text(), cursorPosition());
    if (completed == m_password)
        return;
    m_undo << current();
    m_redo.clear();
    display({completed, typed});
    const int start = unitsOf(m_shown, typed);
    setSelection(start, int(m_shown.size()) - start);
}

void MaskedPasswordBox::undoEdit() {
    if (m_undo.isEmpty())
        return;
    // The present state moves to the other stack before display() overwrites it; redoEdit()
    // mirrors this.
    m_redo << current();
    display(m_undo.takeLast());
    Q_EMIT passwordEdited();
}

void MaskedPasswordBox::redoEdit() {
    if (m_redo.isEmpty())
        return;
    m_undo << current();
    display(m_redo.takeLast());
    Q_EMIT passwordEdited();
}

bool MaskedPasswordBox::event(QEvent* event) {
    // Take the editing shortcuts before any action of a window does.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy)) {
            // Accepting the override makes Qt deliver the keys as an ordinary key press, which
            // keyPressEvent() then handles.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void MaskedPasswordBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Undo)) {
        undoEdit();
        return;
    }
    if (event->matches(QKeySequence::Redo)) {
        redoEdit();
        return;
    }
    // Cut and Copy are swallowed while masked, since the default would put the dots on the
    // clipboard; unmasked they go to the line edit as usual.
    if (m_masked && (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Copy))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskedPasswordBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) {
            const bool undo = name == QLatin1String("edit-undo");
            // Cuts the link to the line edit's own undo or redo, which knows only displayed text,
            // before connecting the password history in its place.
            action->disconnect();
            action->setEnabled(undo ? !m_undo.isEmpty() : !m_redo.isEmpty());
            connect(action, &QAction::triggered, this,
                    undo ? &MaskedPasswordBox::undoEdit : &MaskedPasswordBox::redoEdit);
        } else if (m_masked && (name == QLatin1String("edit-cut") || name == QLatin1String("edit-copy"))) {
            action->setEnabled(false);
        }
    }
    menu->popup(event->globalPos());
}
