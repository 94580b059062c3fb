/*
 * Runs the compression sheet from its first fill to its single answer. The folder, the name and
 * the extension are joined into one save path, which is rebuilt when the folder or name changes
 * and which also decides whether Compress is enabled. Stored passwords arrive later from a
 * background read and are merged into whatever the entry holds by then. Compress checks that the
 * folder can be written, asks for another if not, then confirms; Cancel, Escape and closing share
 * one path. Both endings set the same answered flag first, so a second answer is ignored.
 */
#include "app/Prompts/ConfirmCompressionViewController.h"

#include "app/Common/Passwords/OffMainThread.h"
#include "app/Common/Passwords/QNCompressionPasswordStore.h"
#include "app/Common/Passwords/QNPasswordManager.h"
#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/QNBookMarkCacher.h"
#include "app/Common/Support/QNUtil.h"
#include "app/Controls/BundleResources.h"
#include "app/Controls/QNRoundTexuredButton.h"
#include "app/Prompts/FolderPanel.h"
#include "app/Prompts/FolderPopUpButton.h"
#include "app/Prompts/MaskedPasswordBox.h"
#include "platform/widgets/Sheet.h"
#include "ui_ConfirmCompressionViewController.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <utility>

ConfirmCompressionViewController::ConfirmCompressionViewController(QList<QNFile> fileItems, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::ConfirmCompressionViewController>())
    , m_fileItems(std::move(fileItems)) {
    controls::loadBundleResources();
    // The form's widgets exist from here on; viewDidLoad() reaches into them and must come after.
    m_ui->setupUi(this);
    viewDidLoad();
}

// Defined here, where the form class is complete: the header only declares it, and unique_ptr
// needs the full type to delete it.
ConfirmCompressionViewController::~ConfirmCompressionViewController() = default;

ConfirmCompressionViewController*
ConfirmCompressionViewController::present(QList<QNFile> fileItems, QWidget* presenter, QObject* context,
                                          std::function<void(std::optional<CompressionOptions>)> completion) {
    auto* sheet =
        new ConfirmCompressionViewController(std::move(fileItems), presenter ? presenter->window() : nullptr);
    sheet->setObjectName(QStringLiteral("ConfirmCompressionViewController"));
    // The sheet can be destroyed with its window before the completion runs, so the lambda holds a
    // guarded pointer that turns null instead of dangling.
    QPointer<ConfirmCompressionViewController> guard = sheet;
    platform::Sheet::present(sheet, context, [guard, completion = std::move(completion)](int result) {
        std::optional<CompressionOptions> options;
        // The options are read from the sheet itself, so it must still be there. A cancelled sheet
        // has cleared its path and gives no options.
        if (result == QDialog::Accepted && guard && !guard->savePath().isEmpty())
            options = guard->options();
        if (completion)
            completion(options);
    });
    return sheet;
}

QString ConfirmCompressionViewController::joinSavePath(const QString& folder, const QString& name,
                                                       const QString& extension) {
    const QString file = name + QLatin1Char('.') + extension;
    if (folder.isEmpty())
        return file;
    // The root folder already ends in a slash: "/" and "Photos" give "/Photos.zip", not
    // "//Photos.zip".
    if (folder.endsWith(QLatin1Char('/')))
        return folder + file;
    return folder + QLatin1Char('/') + file;
}

bool ConfirmCompressionViewController::isUsableName(const QString& name) {
    // Trimming is only for the test, so a name of blanks is refused while " a " passes and keeps
    // its spaces. A slash would move the archive into another folder once joined, and a NUL would
    // end the path early in system calls.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString ConfirmCompressionViewController::defaultSaveName(std::span<const QNFile> fileItems) {
    // Exactly one item with a file object lends its name. Several items, none, or a path ending in
    // a slash, whose file name is empty, fall through to the default name.
    if (fileItems.size() == 1 && fileItems.front().fileObject) {
        // File managers here show extensions, so the name is the file's whole name.
        const QString name = QFileInfo(fileItems.front().fileObject->path()).fileName();
        // The extension stays in the proposal, so "notes.txt" becomes "notes.txt.zip" once
        // updateSavePath() has joined it.
        if (!name.isEmpty())
            return name;
    }
    return localizedString(QStringLiteral("ConfirmCompressionViewController.Misc.DefaultArchiveName"));
}

// Fills the sheet once, from the constructor. The signals are connected near the end, so setting
// the first name and slider value here does not run the slots.
void ConfirmCompressionViewController::viewDidLoad() {
    setWindowTitle(localizedString(QStringLiteral("CompressSettings.Title")));

    m_entry = new MaskedPasswordBox(m_ui->passwordComboBox);
    // The combo box takes ownership of the entry and deletes it, so m_entry is a plain pointer
    // that lives as long as the combo box keeps this line edit.
    m_ui->passwordComboBox->setLineEdit(m_entry);
    // The combo box's completer would write a recent password into the masked entry in plain.
    m_entry->setCompleter(nullptr);
    m_entry->setObjectName(QStringLiteral("passwordEntry"));
    m_entry->setPlaceholderText(localizedString(
        QStringLiteral("ConfirmCompressionViewController.passwordComboBox.placeholderString")));

    m_ui->compressSettingsLabel->setText(localizedString(QStringLiteral("CompressSettings.Title")));
    QFont bold = m_ui->compressSettingsLabel->font();
    bold.setBold(true);
    m_ui->compressSettingsLabel->setFont(bold);
    m_ui->compressionNameLabel->setText(localizedString(QStringLiteral("CompressSettings.Name")));
    m_ui->compressionLocationLabel->setText(localizedString(QStringLiteral("CompressSettings.Location")));
    m_ui->compressionPasswordLabel->setText(localizedString(QStringLiteral("CompressSettings.Password")));
    m_ui->compressionStradegyLabel->setText(localizedString(QStringLiteral("CompressSettings.Stradegy")));
    m_ui->compressionSpeedMinLabel->setText(localizedString(QStringLiteral("CompressSettings.MinSpeed")));
    m_ui->compressionSpeedMaxLabel->setText(localizedString(QStringLiteral("CompressSettings.MaxSpeed")));
    m_ui->cancelBtn->setText(localizedString(QStringLiteral("CompressSettings.Cancel")));
    m_ui->compressBtn->setText(localizedString(QStringLiteral("CompressSettings.Compress")));
    m_ui->compressBtn->setBgColor(palette().color(QPalette::Highlight));
    m_ui->compressBtn->setTitleColor(palette().color(QPalette::HighlightedText));
    m_ui->saveLocationPopupBtn->setChooseTitle(
        localizedString(QStringLiteral("CompressSettings.SelectFoler")));
    m_ui->savePathTextField->setForegroundRole(QPalette::PlaceholderText);
    m_ui->securePasswordBtn->setToolTip(
        localizedString(QStringLiteral("ConfirmCompressionViewController.securePasswordBtn")));

    // Folder and name must both be set before updateSavePath() joins them.
    m_saveFolder =
        QNUtil::compressTargetFolder(std::span<const QNFile>(m_fileItems.data(), m_fileItems.size()));
    m_ui->saveLocationPopupBtn->setFolder(m_saveFolder);
    m_saveName = defaultSaveName(std::span<const QNFile>(m_fileItems.data(), m_fileItems.size()));
    m_ui->nameTextField->setText(m_saveName);
    updateSavePath();

    m_entry->setPassword(QString());
    m_ui->securePasswordBtn->setChecked(m_isSecure);
    showMasked(m_isSecure);
    // Both come through the keychain, which may wait for a prompt: read on a thread of their
    // own, so the sheet answers meanwhile.
    const bool useDefault = QNDefaults::boolean(QStringLiteral("EnablePassword"), false);
    // Compress waits only when a default password is wanted. Otherwise the read brings just the
    // recent list, and the sheet can be answered before it arrives.
    m_readingDefaultPassword = useDefault;
    // Called again because the flag has changed since the first call: this is what disables
    // Compress during the read.
    updateSavePath();
    // The reading lambda captures just the flag, so no widget is touched off the main thread; the
    // second lambda hands the result to the sheet.
    passwords::offMainThread(
        this,
        [useDefault] {
            return std::pair(useDefault ? QNCompressionPasswordStore().load() : QString(),
                             QNPasswordManager::shared().retrieveCompressPassword());
        },
        [this](const std::pair<QString, QStringList>& read) {
            showStoredPasswords(read.first, read.second);
        });

    m_ui->compressLevelSlider->setRange(CompressionOptions::minimumLevel, CompressionOptions::maximumLevel);
    m_ui->compressLevelSlider->setValue(CompressionOptions::storedLevel());

    connect(m_ui->nameTextField, &QLineEdit::textChanged, this,
            &ConfirmCompressionViewController::nameDidChange);
    connect(m_ui->passwordComboBox, &QComboBox::activated, this,
            &ConfirmCompressionViewController::comboBoxSelectionDidChange);
    connect(m_ui->securePasswordBtn, &QToolButton::clicked, this,
            &ConfirmCompressionViewController::securePasswordAction);
    connect(m_ui->saveLocationPopupBtn, &FolderPopUpButton::folderChosen, this,
            &ConfirmCompressionViewController::folderChosen);
    connect(m_ui->cancelBtn, &QAbstractButton::clicked, this,
            &ConfirmCompressionViewController::cancelAction);
    connect(m_ui->compressBtn, &QAbstractButton::clicked, this,
            &ConfirmCompressionViewController::compressAction);
    m_ui->nameTextField->setFocus();
    m_ui->nameTextField->selectAll();
}

// Merges the result of the background read into a sheet the user may already be working in, then
// lets Compress go.
void ConfirmCompressionViewController::showStoredPasswords(const QString& stored, const QStringList& recent) {
    // What the user typed or chose meanwhile stays.
    if (!stored.isEmpty() && m_entry->password().isEmpty())
        m_entry->setPassword(stored);
    m_recentPasswords = recent;
    {
        // Filling the list must not replace what the entry holds.
        const QString password = m_entry->password();
        // Clearing and refilling an editable combo box rewrites its line edit: the first item
        // added to an empty list becomes current and its text is shown. Index -1 undoes that
        // choice, and the saved password is then put back, which also empties the entry's undo
        // history.
        m_ui->passwordComboBox->clear();
        m_ui->passwordComboBox->addItems(m_recentPasswords);
        m_ui->passwordComboBox->setCurrentIndex(-1);
        m_entry->setPassword(password);
    }
    showMasked(m_isSecure);
    // The flag must drop before updateSavePath(), which reads it to enable the button.
    m_readingDefaultPassword = false;
    updateSavePath();
}

QString ConfirmCompressionViewController::realPassword() const {
    return m_entry->password();
}

QString ConfirmCompressionViewController::securePassword() const {
    return QString(m_entry->password().size(), QNUtil::maskCharacter);
}

QSlider* ConfirmCompressionViewController::compressLevelSlider() const {
    return m_ui->compressLevelSlider;
}

// Reads the widgets at the moment of the call, so the result follows further edits until the sheet
// is answered. After a cancel the save path in it is empty.
CompressionOptions ConfirmCompressionViewController::options() const {
    return {m_savePath, realPassword(),
            CompressionOptions::levelWithinRange(m_ui->compressLevelSlider->value())};
}

// Brings the path, its label, the button and the tool tip in line with the fields. Call it after
// changing m_saveFolder, m_saveName or m_readingDefaultPassword, or they show the old state.
void ConfirmCompressionViewController::updateSavePath() {
    m_savePath = joinSavePath(m_saveFolder, m_saveName, saveExtension);
    showSavePath();
    const bool usable = isUsableName(m_saveName);
    // An unusable name still yields a path to look at, but it cannot be confirmed: the button is
    // off, and compressAction() tests the name again.
    m_ui->compressBtn->setEnabled(usable && !m_readingDefaultPassword);
    m_ui->nameTextField->setToolTip(
        usable ? QString() : localizedString(QStringLiteral("ConfirmCompressionViewController.InvalidName")));
}

void ConfirmCompressionViewController::showSavePath() {
    // A path is one long word: it is shortened in the middle, where the folders are.
    QLabel* field = m_ui->savePathTextField;
    // The floor of 200 pixels keeps the text readable while the label is still narrow, as before
    // the first layout.
    QString shown =
        field->fontMetrics().elidedText(m_savePath, Qt::ElideMiddle, std::max(field->width(), 200));
    // Splitting is set in the preferences; the sheet says so, so that parts do not surprise.
    if (const qint64 volume = CompressionOptions::storedVolumeSize(); volume > 0)
        shown += QLatin1Char('\n') + localizedString(QStringLiteral("CompressSettings.SplitNote"))
                                         .arg(QLocale().toString(volume / 1'000'000));
    field->setText(shown);
    field->setToolTip(m_savePath);
}

void ConfirmCompressionViewController::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only the room for the text has changed, not the path, so the label alone is redone.
    showSavePath();
}

void ConfirmCompressionViewController::nameDidChange(const QString& text) {
    m_saveName = text;
    updateSavePath();
}

void ConfirmCompressionViewController::comboBoxSelectionDidChange(int index) {
    // Rows of the list match m_recentPasswords by index; an index outside it leaves the entry
    // alone.
    if (index < 0 || index >= m_recentPasswords.size())
        return;
    // A chosen password is shown in plain so the user can see which one it is. setChecked() does
    // not emit clicked, so securePasswordAction() does not run and the flag, button and entry are
    // each set here.
    m_isSecure = false;
    m_ui->securePasswordBtn->setChecked(false);
    showMasked(false);
    m_entry->setPassword(m_recentPasswords.at(index));
}

void ConfirmCompressionViewController::securePasswordAction() {
    m_isSecure = m_ui->securePasswordBtn->isChecked();
    showMasked(m_isSecure);
}

// Changes the entry and the icon together. It leaves m_isSecure and the button's checked state to
// the caller.
void ConfirmCompressionViewController::showMasked(bool masked) {
    m_entry->setMasked(masked);
    m_ui->securePasswordBtn->setIcon(QIcon(masked ? QStringLiteral(":/images/password_hidden.svg")
                                                  : QStringLiteral(":/images/password_shown.svg")));
}

void ConfirmCompressionViewController::selectFolderAction() {
    m_ui->saveLocationPopupBtn->chooseFolder();
}

void ConfirmCompressionViewController::folderChosen(const QString& path) {
    m_saveFolder = path;
    // The grant is recorded as soon as the folder is picked, before any archive is confirmed.
    QNBookMarkCacher::shared().store({QUrl::fromLocalFile(path)});
    updateSavePath();
}

// The path is cleared before the signal, so a listener that reads savePath() already finds it
// empty. It ends in done() and not reject(), because reject() leads back here.
void ConfirmCompressionViewController::cancelAction() {
    if (m_answered)
        return;
    m_answered = true;
    m_savePath.clear();
    Q_EMIT compressionSheetDidCancel();
    QDialog::done(QDialog::Rejected);
}

// Confirms at once when the folder can be written, else only after the user has picked a folder in
// a panel. Does nothing once answered, while that panel is open, or for an unusable name.
void ConfirmCompressionViewController::compressAction() {
    if (m_answered || m_askingForFolder || !isUsableName(m_saveName))
        return;
    // A folder that can be written needs no question, as an extraction into it asks none; a grant
    // alone cannot make a folder writable.
    QNBookMarkCacher::shared().startAccessing(QUrl::fromLocalFile(m_savePath));
    // The check is on the parent folder, since the archive need not exist yet:
    // "/home/a/Photos.zip" tests "/home/a". Access is started first so that a stored grant can
    // count.
    const QFileInfo folder(QFileInfo(m_savePath).absolutePath());
    if (folder.isDir() && folder.isWritable()) {
        confirm();
        return;
    }
    // The person names a folder that can be written, which records the grant.
    m_askingForFolder = true;
    FolderPanel::choose(this,
                        {m_saveFolder, localizedString(QStringLiteral("CompressSettings.Save")),
                         localizedString(QStringLiteral("CompressSettings.GrantFolder.Title"))},
                        this, [this](std::optional<QString> chosen) {
                            // Reset before the early return, so that after a dismissed panel
                            // Compress can be pressed again.
                            m_askingForFolder = false;
                            // The sheet may have been cancelled while the panel was open; that
                            // answer stands.
                            if (!chosen || m_answered)
                                return;
                            QNBookMarkCacher::shared().store({QUrl::fromLocalFile(*chosen)});
                            // The file name is kept and only the folder is exchanged:
                            // "/a/Photos.zip" with "/b" chosen becomes "/b/Photos.zip".
                            const QString fileName = QFileInfo(m_savePath).fileName();
                            m_saveFolder = *chosen;
                            m_ui->saveLocationPopupBtn->setFolder(m_saveFolder);
                            m_savePath = QDir(m_saveFolder).filePath(fileName);
                            confirm();
                        });
}

// The flag is set before the signal, so a slot that calls back into Cancel or Compress has no
// effect. Listeners hear the answer before the dialog closes.
void ConfirmCompressionViewController::confirm() {
    m_answered = true;
    Q_EMIT compressionSheetDidConfirm(
        m_savePath, CompressionOptions::levelWithinRange(m_ui->compressLevelSlider->value()));
    QDialog::done(QDialog::Accepted);
}

// QDialog's own version would close the sheet without clearing the path or emitting the cancel
// signal.
void ConfirmCompressionViewController::reject() {
    // Escape and a window that goes away answer as Cancel, so the caller always hears back.
    cancelAction();
}
