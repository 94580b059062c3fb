#pragma once

#include <QLineEdit>
#include <QList>

/// The one password entry of the application that can show its text masked or plain. While
/// masked it shows one "●" per character and keeps the password itself; typing, deleting,
/// typing over a selection, pasting, dropping and input-method text all edit the password at
/// the caret. Undo and redo step through the password's own history, and nothing masked can be
/// cut or copied, since the clipboard would only get the dots. Used alone or as the editor of a
/// combo box.
class MaskedPasswordBox : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedPasswordBox(QWidget* parent = nullptr);

    QString password() const { return m_password; }
    /// Replaces the password, as a choice from a list does; starts a new history.
    void setPassword(const QString& password);

    bool isMasked() const { return m_masked; }
    void setMasked(bool masked);

    /// Offers the completion of what was typed before the caret: the password becomes the
    /// completed text, with the part beyond the typed characters selected.
    void showCompletion(const QString& completed);

    void undoEdit();
    void redoEdit();

Q_SIGNALS:
    /// The person changed the password (not setPassword()).
    void passwordEdited();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct State {
        QString password;
        int caret = 0; // in characters of the password
    };
    void edited(const QString& newText);
    void display(const State& state);
    State current() const;

    QString m_password;
    QString m_shown;
    bool m_masked = true;
    QList<State> m_undo;
    QList<State> m_redo;
};
