/*
 * Shows the default compression password and the password book, and saves changes to both.
 * Anything that may touch the keychain goes through passwords::offMainThread, and results come
 * back to this thread in a callback that fills the widgets. The default password is held in two
 * fields, one masked and one plain, of which one is visible at a time; m_passwordEdited decides
 * whether their text is loaded or saved. The book's table mirrors m_passwords row by row: adding
 * and deleting change the store on the other thread and then call reloadPasswords, which replaces
 * both list and table.
 */
#include "app/ViewControllers/Preferences/PreferencePasswordVC.h"

#include "app/Common/Passwords/OffMainThread.h"
#include "app/Common/Passwords/QNCompressionPasswordStore.h"
#include "app/Common/Passwords/QNCoreDataStack.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/NotificationNames.h"
#include "app/ViewControllers/Preferences/ui_PreferencePasswordVC.h"
#include "platform/core/NotificationCenter.h"
#include "platform/widgets/Sheet.h"

#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <algorithm>
#include <ranges>
#include <utility>

namespace {
const QString kEnablePassword = QStringLiteral("EnablePassword");
}

// Passes no stack on purpose: stackSource then asks for the application's own stack, and does so
// on the keychain's thread instead of here.
PreferencePasswordVC::PreferencePasswordVC(QWidget* parent)
    : PreferencePasswordVC(nullptr, std::make_shared<QNCompressionPasswordStore>(), parent) {}

PreferencePasswordVC::PreferencePasswordVC(std::shared_ptr<QNCoreDataStack> stack,
                                           std::shared_ptr<QNCompressionPasswordStore> store, QWidget* parent)
    : PreferenceBaseVC(parent)
    , ui(std::make_unique<Ui::PreferencePasswordVC>())
    , m_stack(std::move(stack))
    , m_store(std::move(store)) {
    ui->setupUi(this);
    ui->passwordSecureTextField->setMinimumWidth(240);
    ui->passwordTextField->setMinimumWidth(240);
    ui->passwordTableView->setColumnCount(1);
    ui->passwordTableView->horizontalHeader()->hide();
    ui->passwordTableView->horizontalHeader()->setStretchLastSection(true);
    ui->passwordTableView->verticalHeader()->hide();
    ui->passwordTableView->setMinimumHeight(160);
    ui->protectPasswordBtn->setIcon(image(QStringLiteral("pref_eye_closed")));
    bindLabel(ui->passwordSettingsForCompressionUsePwAsDefaultLabel, ui->usePasswordCheckBtn);

    connect(ui->protectPasswordBtn, &QToolButton::clicked, this, [this](bool on) { setPrivacyEnabled(on); });
    connect(ui->usePasswordCheckBtn, &QCheckBox::clicked, this, &PreferencePasswordVC::usePassword);
    connect(ui->addPasswordBtn, &QToolButton::clicked, this, &PreferencePasswordVC::addPassword);
    connect(ui->deletePasswordBtn, &QToolButton::clicked, this, &PreferencePasswordVC::deletePassword);
    for (QLineEdit* field : {ui->passwordSecureTextField, ui->passwordTextField}) {
        // textEdited is emitted for typing but not for setText, so filling the fields from the
        // keychain or copying one to the other does not count as an edit.
        connect(field, &QLineEdit::textEdited, this, [this] { m_passwordEdited = true; });
        connect(field, &QLineEdit::editingFinished, this, &PreferencePasswordVC::savePassword);
    }
}

// The observer added in viewDidLoad captures this and must not outlive it.
PreferencePasswordVC::~PreferencePasswordVC() {
    platform::NotificationCenter::defaultCenter().removeObservers(this);
}

// The keychain may wait for a prompt: every call to it, and to the book it seals, runs on the
// keychain's thread, in order, so the window keeps answering meanwhile.
std::function<std::shared_ptr<QNCoreDataStack>()> PreferencePasswordVC::stackSource() const {
    // The lambda holds a copy of the shared pointer and not this, so it can run on the other
    // thread even after the tab is gone. A stack given to the constructor wins over the
    // application's.
    return [given = m_stack] { return given ? given : passwords::applicationDataStack(); };
}

void PreferencePasswordVC::viewDidLoad() {
    PreferenceBaseVC::viewDidLoad();
    setPrivacyEnabled(true);
    ui->usePasswordCheckBtn->setChecked(QNDefaults::boolean(kEnablePassword, false));
    // Cleared before the load is requested, so that typing from this moment on is noticed when the
    // answer arrives.
    m_passwordEdited = false;
    passwords::offMainThread(
        this, [store = m_store] { return store->load(); },
        [this](const QString& loaded) {
            // What the user typed meanwhile wins over what the keychain held.
            if (m_passwordEdited)
                return;
            ui->passwordSecureTextField->setText(loaded);
            ui->passwordTextField->setText(loaded);
        });
    setSectionTitle(
        ui->passwordSettingsForCompressionSectionLabel,
        localizedString(QStringLiteral("PreferencePasswordVC.passwordSettingsForCompressionSectionLabel")));
    ui->passwordSettingsForCompressionUsePwAsDefaultLabel->setText(localizedString(
        QStringLiteral("PreferencePasswordVC.passwordSettingsForCompressionUsePwAsDefaultLabel")));
    setSectionTitle(
        ui->passwordSettingsForPwNoteSectionLabel,
        localizedString(QStringLiteral("PreferencePasswordVC.passwordSettingsForPwNoteSectionLabel")));
    ui->protectPasswordBtn->setToolTip(
        localizedString(QStringLiteral("PreferencePasswordVC.protectPasswordBtn")));
    ui->addPasswordBtn->setToolTip(localizedString(QStringLiteral("PreferencePasswordVC.addPasswordBtn")));
    ui->deletePasswordBtn->setToolTip(
        localizedString(QStringLiteral("PreferencePasswordVC.deletePasswordBtn")));
    // Posted wherever a password was saved, on any thread; the table is touched on this one.
    platform::NotificationCenter::defaultCenter().addObserver(
        SavedNewPasswordToNoteNotification, nullptr, this, [this](const platform::Notification&) {
            QMetaObject::invokeMethod(
                this, [this] { reloadPasswords(); }, Qt::QueuedConnection);
        });
    reloadPasswords();
}

// Catches an edit that is still pending when the tab is left. If editingFinished has already saved
// it, the flag is down and nothing happens.
void PreferencePasswordVC::viewWillDisappear() {
    savePassword();
}

void PreferencePasswordVC::setPrivacyEnabled(bool enabled) {
    s_privacyEnabled = enabled;
    ui->protectPasswordBtn->setChecked(enabled);
    ui->protectPasswordBtn->setIcon(
        image(enabled ? QStringLiteral("pref_eye_closed") : QStringLiteral("pref_eye")));
    ui->passwordSecureTextField->setVisible(enabled);
    ui->passwordTextField->setVisible(!enabled);
    // The field that comes into view takes over the text of the one that is hidden, so both show
    // the same password after a switch.
    if (enabled)
        ui->passwordSecureTextField->setText(ui->passwordTextField->text());
    else
        ui->passwordTextField->setText(ui->passwordSecureTextField->text());
}

void PreferencePasswordVC::usePassword() {
    QNDefaults::set(ui->usePasswordCheckBtn->checkState() == Qt::Checked, kEnablePassword);
}

// Called by editingFinished, which also fires when the focus leaves an untouched field, and by
// viewWillDisappear. The flag makes sure one edit is saved once. A field the user emptied by hand
// counts as edited, so its empty text is passed on too.
void PreferencePasswordVC::savePassword() {
    if (!m_passwordEdited)
        return;
    m_passwordEdited = false;
    const QLineEdit* field = s_privacyEnabled ? ui->passwordSecureTextField : ui->passwordTextField;
    // The text is read from the widget here and copied into the job, because widgets may not be
    // touched from another thread.
    passwords::offMainThread([store = m_store, text = field->text()] { store->save(text); });
}

void PreferencePasswordVC::addPassword() {
    if (!isInWindow())
        return;
    auto* dialog = new QInputDialog(window());
    dialog->setObjectName(QStringLiteral("addPasswordDialog"));
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setLabelText(localizedString(QStringLiteral("PreferencePasswordVC.Alert.Message.Text")));
    dialog->setOkButtonText(localizedString(QStringLiteral("PreferencePasswordVC.Alert.Button.OK")));
    dialog->setCancelButtonText(localizedString(QStringLiteral("PreferencePasswordVC.Alert.Button.Cancel")));
    platform::Sheet::present(dialog, this, [this, dialog](int result) {
        if (result != QDialog::Accepted)
            return;
        const QString password = dialog->textValue();
        // Trimming serves the test alone: three spaces are refused, while a password with a space
        // at either end is stored exactly as typed.
        if (password.trimmed().isEmpty())
            return;
        passwords::offMainThread([source = stackSource(), password] {
            const std::shared_ptr<QNCoreDataStack> stack = source();
            // A password already in the book is not added twice. This return leaves the job and
            // not addPassword, so the reload below still runs.
            if (stack->fetchPasswordNote(password))
                return;
            auto& context = stack->backgroundContext();
            context.performAndWait([&] { context.insert<PassowrdNote>()->setPassword(password); });
            stack->saveContext();
        });
        // Jobs run in order on one thread, so this read is queued behind the insert and sees the
        // new entry.
        reloadPasswords();
    });
}

// Takes the chosen rows out of the list and the table at once, then deletes the records on the
// other thread. With nothing selected the loops do nothing, and the book is saved and read again
// unchanged.
void PreferencePasswordVC::deletePassword() {
    QList<int> rows;
    for (const QModelIndex& index : ui->passwordTableView->selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    // The notes are collected while the row numbers still match m_passwords; erasing first would
    // shift them.
    std::vector<std::shared_ptr<PassowrdNote>> doomed;
    for (int row : rows) {
        if (row >= 0 && size_t(row) < m_passwords.size())
            doomed.push_back(m_passwords[size_t(row)]);
    }
    // Compares pointers, not texts, so another note with the same password stays.
    std::erase_if(m_passwords,
                  [&](const auto& note) { return std::ranges::find(doomed, note) != doomed.end(); });
    // Goes from the bottom up, since removing a row moves those below it. With rows 1 and 3
    // selected, removing 1 first would turn row 3 into row 2, and the next call would hit the
    // wrong entry.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        ui->passwordTableView->removeRow(*row);
    passwords::offMainThread([source = stackSource(), doomed = std::move(doomed)] {
        const std::shared_ptr<QNCoreDataStack> stack = source();
        auto& context = stack->backgroundContext();
        context.performAndWait([&] {
            for (const auto& note : doomed) {
                // Each note is looked up again by its ID, and one that is no longer in the context
                // is skipped.
                if (auto found = context.find(note->recordID()))
                    context.remove(found);
            }
        });
        stack->saveContext();
    });
    reloadPasswords();
}

// Fetches the notes and their texts together on the other thread, so that showPasswords never has
// to open a sealed password on this one.
void PreferencePasswordVC::reloadPasswords() {
    // Sealed passwords are opened with the keychain's key, so even reading waits off this thread.
    using Read = std::pair<std::vector<std::shared_ptr<PassowrdNote>>, QStringList>;
    passwords::offMainThread(
        this,
        [source = stackSource()] {
            Read read;
            read.first = source()->backgroundContext().fetch<PassowrdNote>();
            for (const auto& note : read.first)
                read.second << note->password().value_or(QString());
            return read;
        },
        [this](Read read) { showPasswords(std::move(read.first), read.second); });
}

// List and table are replaced together and in the same order, because deletePassword uses a table
// row as an index into m_passwords.
void PreferencePasswordVC::showPasswords(std::vector<std::shared_ptr<PassowrdNote>> notes,
                                         const QStringList& texts) {
    m_passwords = std::move(notes);
    ui->passwordTableView->clearContents();
    ui->passwordTableView->setRowCount(int(m_passwords.size()));
    // QStringList::value gives an empty string for an index past the end, so a short list leaves
    // blank cells. The table takes ownership of each new item.
    for (size_t row = 0; row < m_passwords.size(); ++row)
        ui->passwordTableView->setItem(int(row), 0, new QTableWidgetItem(texts.value(qsizetype(row))));
}
