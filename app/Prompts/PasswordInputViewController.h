#pragma once

#include "app/Common/Operations/QNFile.h"
#include "archive/QNPasswordAnswer.h"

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
/// and book passwords the job has not tried, asks for those to be tried. Main thread only;
/// never logs a password.
class PasswordInputViewController : public QDialog {
    Q_OBJECT
public:
    /// `pwNotes` is the password book, read by the asking thread, since the book's key may wait
    /// for a keyring prompt. `untried` picks from it the passwords that the asking job has not
    /// tried yet; without it every one counts as untried.
    PasswordInputViewController(std::optional<QNFile> fileItem, QStringList pwNotes,
                                QWidget* parent = nullptr,
                                std::function<QStringList(const QStringList& book)> untried = {});
    ~PasswordInputViewController() override;

    /// Called by the cancel and the confirm button.
    std::function<void()> cancelClosure;
    std::function<void()> confirmClosure;

    QString realPassword() const;
    /// What the sheet answers: a cancel, the untried book passwords, or the typed or chosen
    /// password (empty for none).
    QNPasswordAnswer answer() const;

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
    std::function<QStringList(const QStringList&)> m_untried;
    bool m_isSecure = true;
    bool m_isTry = false;
    bool m_isCancel = false;
    bool m_applyToAll = false;
    bool m_answered = false;
    QStringList m_pwNotes;
    /// The book passwords the asking job has not tried; what "try the book" would try.
    QStringList m_untriedNotes;
    QString m_lastTyped;
};
