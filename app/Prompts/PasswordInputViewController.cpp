/*
 * Builds the password sheet, keeps its confirm button in step with the entry, and settles on one
 * answer. The constructor lays out the widgets and fills the list; after that, edits and list
 * choices change the password and end in updateConfirmButton(), which records in m_isTry whether
 * confirming means trying the book. Cancelling and confirming both pass the m_answered guard, set
 * the flags, run their closure and then close the dialog. answer() reads those flags, so they have
 * to be set before a closure asks for it.
 */
#include "app/Prompts/PasswordInputViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Controls/BundleResources.h"
#include "app/Controls/QNRoundTexuredButton.h"
#include "app/Prompts/MaskedPasswordBox.h"
#include "ui_PasswordInputViewController.h"

#include <QIcon>
#include <QStringListModel>

PasswordInputViewController::PasswordInputViewController(
    std::optional<QNFile> fileItem, QStringList pwNotes, QWidget* parent,
    std::function<QStringList(const QStringList&)> untried)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PasswordInputViewController>())
    , m_fileItem(std::move(fileItem))
    , m_untried(std::move(untried))
    , m_pwNotes(std::move(pwNotes)) {
    controls::loadBundleResources();
    m_ui->setupUi(this);
    // Comes last, since it writes through the widgets that setupUi() creates.
    viewDidLoad();
}

// Defined here, where the generated Ui class is complete: the header only declares it, and
// unique_ptr needs the full type to delete it.
PasswordInputViewController::~PasswordInputViewController() = default;

PasswordInputViewController::ConfirmButtonState
PasswordInputViewController::confirmButtonState(const QString& realPassword, const QStringList& pwNotes) {
    // With nothing typed and two passwords left to try, the result is the book title and true.
    // With nothing typed and none left it is the plain title and false, and confirming then
    // answers an empty password.
    if (realPassword.isEmpty() && !pwNotes.isEmpty())
        return {QStringLiteral("PasswordInputViewController.confirmButton.extractWithPwNote"), true};
    return {QStringLiteral("PasswordInputViewController.confirmButton.justExtract"), false};
}

std::optional<QString> PasswordInputViewController::completedString(const QStringList& pwNotes,
                                                                    const QString& typed) {
    // Every string starts with the empty one, so without this check an empty entry would be
    // completed to the first book password.
    if (typed.isEmpty())
        return std::nullopt;
    const QString prefix = typed.toLower();
    // Book order decides between several matches: with "summer24" listed before "sun", typing "su"
    // gives "summer24" and typing "sun" gives "sun".
    for (const QString& note : pwNotes) {
        if (note.toLower().startsWith(prefix))
            return note;
    }
    return std::nullopt;
}

void PasswordInputViewController::viewDidLoad() {
    setWindowTitle(localizedString(QStringLiteral("PasswordInputViewController.title")));
    m_ui->archiveIcon->setPixmap(QIcon(QStringLiteral(":/images/archive_icon.svg")).pixmap(56, 56));

    m_entry = new MaskedPasswordBox(m_ui->passwordComboBox);
    m_ui->passwordComboBox->setLineEdit(m_entry);
    // The combo box's own completer would write a book entry into the masked entry in plain.
    m_entry->setCompleter(nullptr);
    m_entry->setObjectName(QStringLiteral("passwordEntry"));
    m_entry->setPlaceholderText(
        localizedString(QStringLiteral("PasswordInputViewController.passwordComboBox.placeholderString")));
    m_entry->setFocus();

    // The job tries the book before it asks, so offering the same passwords again would only
    // fail once more.
    m_untriedNotes = m_untried ? m_untried(m_pwNotes) : m_pwNotes;
    // The list offers the whole book, tried or not; m_untriedNotes serves only the confirm button
    // and its answer. Rows match m_pwNotes index by index, on which comboBoxSelectionDidChange()
    // relies.
    m_model = new QStringListModel(m_pwNotes, this);
    m_ui->passwordComboBox->setModel(m_model);
    // Setting a model makes a combo box select its first row, so the selection and the text are
    // cleared again; otherwise the sheet would open with a book password filled in.
    m_ui->passwordComboBox->setCurrentIndex(-1);
    m_entry->setPassword(QString());
    m_entry->setMasked(true);

    // A path is one long word that no line break helps: it is shortened in the middle, where
    // the folders are, and shown whole as the tool tip.
    const QString path = m_fileItem && m_fileItem->fileObject ? m_fileItem->fileObject->path() : QString();
    // The layout has not given the label its final width yet, so the path is fitted to the minimum
    // width.
    m_ui->secondaryField->setText(m_ui->secondaryField->fontMetrics().elidedText(
        path, Qt::ElideMiddle, m_ui->secondaryField->minimumWidth()));
    m_ui->secondaryField->setToolTip(path);

    m_ui->primaryField->setText(localizedString(QStringLiteral("PasswordInputViewController.primaryField")));
    QFont bold = m_ui->primaryField->font();
    bold.setBold(true);
    m_ui->primaryField->setFont(bold);
    m_ui->enterPasswordLabel->setText(
        localizedString(QStringLiteral("PasswordInputViewController.enterPasswordLabel")));
    m_ui->applyToAllButton->setText(
        localizedString(QStringLiteral("PasswordInputViewController.applyToAllButton")));
    m_ui->savePasswordButton->setText(
        localizedString(QStringLiteral("PasswordInputViewController.savePasswordButton")));
    m_ui->cancelButton->setText(localizedString(QStringLiteral("PasswordInputViewController.cancelButton")));
    m_ui->confirmButton->setBgColor(palette().color(QPalette::Highlight));
    m_ui->confirmButton->setTitleColor(palette().color(QPalette::HighlightedText));
    m_ui->revealPasswordButton->setToolTip(
        localizedString(QStringLiteral("PasswordInputViewController.revealPasswordButton")));
    // Checked stands for masked: this has to agree with setMasked(true) above and with m_isSecure,
    // which starts as true.
    m_ui->revealPasswordButton->setChecked(true);
    m_ui->revealPasswordButton->setIcon(QIcon(QStringLiteral(":/images/password_hidden.svg")));
    updateConfirmButton();
    m_ui->applyToAllButton->setHidden(!m_applyToAll);

    // Connected after the setup above, so that filling the entry and the list runs none of these
    // handlers. The activated signal comes only from a choice by the person, not from
    // setCurrentIndex() in code.
    connect(m_entry, &MaskedPasswordBox::passwordEdited, this,
            &PasswordInputViewController::controlTextDidChange);
    connect(m_entry, &QLineEdit::returnPressed, this, &PasswordInputViewController::continueAction);
    connect(m_ui->passwordComboBox, &QComboBox::activated, this,
            &PasswordInputViewController::comboBoxSelectionDidChange);
    connect(m_ui->revealPasswordButton, &QToolButton::clicked, this,
            &PasswordInputViewController::securePasswordAction);
    connect(m_ui->cancelButton, &QAbstractButton::clicked, this, &PasswordInputViewController::cancelAction);
    connect(m_ui->confirmButton, &QAbstractButton::clicked, this,
            &PasswordInputViewController::continueAction);
}

QString PasswordInputViewController::realPassword() const {
    return m_entry->password();
}

QNPasswordAnswer PasswordInputViewController::answer() const {
    if (m_isCancel)
        return QNPasswordAnswer::cancel();
    // m_isTry dates from the last updateConfirmButton(), so the answer matches the title that the
    // button showed.
    if (m_isTry)
        return QNPasswordAnswer::tryPasswordBook(m_untriedNotes);
    return QNPasswordAnswer::password(realPassword());
}

void PasswordInputViewController::updateConfirmButton() {
    const ConfirmButtonState state = confirmButtonState(realPassword(), m_untriedNotes);
    m_ui->confirmButton->setText(
        state.isTry
            ? localizedString(QStringLiteral("PasswordInputViewController.confirmButton.extractWithPwNote"))
            : localizedString(QStringLiteral("PasswordInputViewController.confirmButton.justExtract")));
    m_ui->confirmButton->updateGeometry();
    m_isTry = state.isTry;
}

void PasswordInputViewController::controlTextDidChange() {
    // Completion goes first because it can replace the password; the button is then judged by what
    // the entry holds afterwards.
    complete();
    updateConfirmButton();
}

void PasswordInputViewController::complete() {
    // Only text the person can see is completed: a masked entry that grew by a book entry
    // would answer a password other than the one typed, unseen.
    if (m_entry->isMasked() || m_entry->hasSelectedText() ||
        m_entry->cursorPosition() != m_entry->text().size())
        return;
    const QString typed = m_entry->password();
    // Only added text is completed, or a deleted completion would come straight back. After "su"
    // is completed to "summer" with "mmer" selected, Backspace leaves "su", which is no longer
    // than m_lastTyped, so nothing is offered; typing on to "sum" offers it again.
    const bool grew = typed.size() > m_lastTyped.size() && typed.startsWith(m_lastTyped);
    m_lastTyped = typed;
    if (!grew)
        return;
    if (const auto completed = completedString(m_pwNotes, typed))
        m_entry->showCompletion(*completed);
}

void PasswordInputViewController::comboBoxSelectionDidChange(int index) {
    if (index < 0 || index >= m_pwNotes.size())
        return;
    // A chosen password is shown in plain, so the flag, the entry, the button's checked state and
    // its icon change together.
    m_isSecure = false;
    m_entry->setMasked(false);
    m_entry->setPassword(m_pwNotes.at(index));
    m_ui->revealPasswordButton->setChecked(false);
    m_ui->revealPasswordButton->setIcon(QIcon(QStringLiteral(":/images/password_shown.svg")));
    // setPassword() does not emit passwordEdited, so the button is updated here. If m_isTry stayed
    // true, answer() would ask for the book and ignore the chosen password.
    updateConfirmButton();
}

void PasswordInputViewController::securePasswordAction() {
    m_isSecure = m_ui->revealPasswordButton->isChecked();
    m_entry->setMasked(m_isSecure);
    m_ui->revealPasswordButton->setIcon(QIcon(m_isSecure ? QStringLiteral(":/images/password_hidden.svg")
                                                         : QStringLiteral(":/images/password_shown.svg")));
}

void PasswordInputViewController::cancelAction() {
    if (m_answered)
        return;
    // Set before the closure runs: the closure settles the question, and PasswordPrompt makes a
    // settled question call cancelAction() again, which then has to return at once.
    m_answered = true;
    m_isCancel = true;
    m_isTry = false;
    if (cancelClosure)
        cancelClosure();
    // QDialog::done() closes the sheet without passing through reject(), which leads back to this
    // method.
    QDialog::done(QDialog::Rejected);
}

void PasswordInputViewController::continueAction() {
    if (m_answered)
        return;
    // Guards the same round trip as in cancelAction(): the call that follows the settled question
    // would otherwise run the cancel path on a confirmed sheet.
    m_answered = true;
    m_isCancel = false;
    if (confirmClosure)
        confirmClosure();
    QDialog::done(QDialog::Accepted);
}

void PasswordInputViewController::reject() {
    // Escape and a window that goes away are a cancel, so the waiting question is answered.
    cancelAction();
}
