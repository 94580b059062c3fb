#pragma once

#include "app/Common/Operations/QNFile.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class MaskedPasswordBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QNRoundTexuredButton;
class QStringListModel;
class QToolButton;
namespace Ui {
class PasswordInputViewController;
}

/// The password sheet of one password question: the archive's path, an entry that can be
/// masked and offers the password book by list and completion, the "remember typed passwords"
/// switch, and a confirm button that either answers the typed password or, with nothing typed
/// and a book to try, asks for the book to be tried. Main thread only; never logs a password.
class PasswordInputViewController : public QDialog {
    Q_OBJECT
public:
    explicit PasswordInputViewController(std::optional<QNFile> fileItem, QWidget* parent = nullptr);
    ~PasswordInputViewController() override;

    /// Called by the cancel and the confirm button.
    std::function<void()> cancelClosure;
    std::function<void()> confirmClosure;

    const std::optional<QNFile>& fileItem() const { return m_fileItem; }
    QString realPassword() const;
    bool isSecure() const { return m_isSecure; }
    bool isTry() const { return m_isTry; }
    bool isCancel() const { return m_isCancel; }
    bool applyToAll() const { return m_applyToAll; }
    const QStringList& pwNotes() const { return m_pwNotes; }

    /// What the confirm button does: the key of its title, and whether it asks to try the book.
    struct ConfirmButtonState {
        QString titleKey;
        bool isTry = false;
    };
    static ConfirmButtonState confirmButtonState(const QString& realPassword, const QStringList& pwNotes);
    /// The first entry whose lower-case form begins with the lower-case typed text, in its own
    /// letter case; none for an empty text or when no entry begins so.
    static std::optional<QString> completedString(const QStringList& pwNotes, const QString& typed);

    void cancelAction();
    void continueAction();
    void securePasswordAction();

protected:
    void reject() override;

private:
    void viewDidLoad();
    void updateConfirmButton();
    void controlTextDidChange();
    void comboBoxSelectionDidChange(int index);
    void complete();

    std::unique_ptr<Ui::PasswordInputViewController> m_ui;
    MaskedPasswordBox* m_entry = nullptr;
    QStringListModel* m_model = nullptr;
    std::optional<QNFile> m_fileItem;
    bool m_isSecure = true;
    bool m_isTry = false;
    bool m_isCancel = false;
    bool m_applyToAll = false;
    bool m_answered = false;
    QStringList m_pwNotes;
    QString m_lastTyped;
};
