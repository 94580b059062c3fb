#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/Prompts/CompressionOptions.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <span>

class MaskedPasswordBox;
class QSlider;
namespace Ui {
class ConfirmCompressionViewController;
}

/// The sheet shown before every compression: the new archive's name and folder, an optional
/// password (typed, the default one, or a recent one) that can be shown or hidden, and the
/// level. It compresses nothing: Compress and Cancel record the answer, tell whoever listens
/// and close the sheet. Before it confirms it makes sure a stored grant covers the folder,
/// asking the person for the folder when none does. Main thread only; never logs a password.
class ConfirmCompressionViewController : public QDialog {
    Q_OBJECT
public:
    explicit ConfirmCompressionViewController(QList<QNFile> fileItems, QWidget* parent = nullptr);
    ~ConfirmCompressionViewController() override;

    /// Shows the sheet for the files on the presenter's window, after the sheets waiting there.
    /// The completion runs once: with the options, or nothing when the person cancelled or the
    /// window went away; not at all once the context object is gone. Returns the sheet, which
    /// deletes itself when answered.
    static ConfirmCompressionViewController*
    present(QList<QNFile> fileItems, QWidget* presenter, QObject* context,
            std::function<void(std::optional<CompressionOptions>)> completion);

    const QList<QNFile>& fileItems() const { return m_fileItems; }
    /// Empty once cancelled.
    QString savePath() const { return m_savePath; }
    QString saveFolder() const { return m_saveFolder; }
    QString saveName() const { return m_saveName; }
    QString realPassword() const;
    QString securePassword() const;
    bool isSecure() const { return m_isSecure; }
    QSlider* compressLevelSlider() const;
    CompressionOptions options() const;

    static inline const QString saveExtension = QStringLiteral("zip");

    /// The folder joined with "name.extension" as one more path component.
    static QString joinSavePath(const QString& folder, const QString& name, const QString& extension);
    /// A name that makes one file in the folder: not empty, no "/" nor NUL.
    static bool isUsableName(const QString& name);
    /// The proposed name: the one item's file name, else the default archive name.
    static QString defaultSaveName(std::span<const QNFile> fileItems);

    void selectFolderAction();
    void securePasswordAction();
    void cancelAction();
    void compressAction();

Q_SIGNALS:
    void compressionSheetDidConfirm(const QString& savePath, int level);
    void compressionSheetDidCancel();

protected:
    void reject() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidLoad();
    void updateSavePath();
    void showSavePath();
    void nameDidChange(const QString& text);
    void comboBoxSelectionDidChange(int index);
    void folderChosen(const QString& path);
    void confirm();
    void showMasked(bool masked);
    void showStoredPasswords(const QString& stored, const QStringList& recent);

    std::unique_ptr<Ui::ConfirmCompressionViewController> m_ui;
    MaskedPasswordBox* m_entry = nullptr;
    QList<QNFile> m_fileItems;
    QString m_saveName;
    QString m_savePath;
    QString m_saveFolder;
    QStringList m_recentPasswords;
    bool m_isSecure = true;
    bool m_answered = false;
    bool m_askingForFolder = false;
    // The default password comes from the keychain, which may wait for a prompt; until it has
    // answered, Compress would make an archive without it.
    bool m_readingDefaultPassword = false;
};
