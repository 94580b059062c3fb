#pragma once

#include "app/Common/Operations/SuspiciousFileObject.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QTableView;
class SecureExtractButton;
namespace Ui {
class SecureExtractViewController;
}

/// The review of suspicious files found in a freshly extracted folder: each file with its risk
/// level, its path inside the folder and its kind. Secure Extract deletes them all in the
/// background and shows the folder; Cancel deletes nothing and hands over to the caller's cancel
/// action. A new one is made for every review. Main thread only.
class SecureExtractViewController : public QDialog {
    Q_OBJECT
public:
    /// Makes the review of these entries below the folder (entries gone by now are left out) and
    /// shows it as a sheet of the presenting widget's window, or as an application-modal window.
    /// The review deletes itself once answered; the caller keeps no reference.
    static SecureExtractViewController* present(QWidget* presenting, const QStringList& suspiciousPaths,
                                                const QString& folderPath, bool asModalWindow,
                                                std::function<void()> onCancel = {});

    explicit SecureExtractViewController(QWidget* parent = nullptr);
    ~SecureExtractViewController() override;

    const QList<SuspiciousFileObject>& suspiciousFiles() const { return m_suspiciousFiles; }
    void setSuspiciousFiles(QList<SuspiciousFileObject> files);
    const std::optional<QString>& folderPath() const { return m_folderPath; }
    void setFolderPath(std::optional<QString> path) { m_folderPath = std::move(path); }
    std::function<void()> onCancelAction;

    void pressExtract();
    void pressCancel();
    /// Deletes the listed files on a pool thread and returns at once; the deletion holds its own
    /// copy of the list, so it carries on when the review has gone.
    void removeSuspiciousFilesAsync();
    /// Deletes the listed files one after the other, never through a link; a file that cannot
    /// be removed is reported on standard output and the others still go.
    static void removeSuspiciousFiles(const std::optional<QString>& folderPath,
                                      const QList<SuspiciousFileObject>& files);

protected:
    void reject() override;

private:
    void viewDidLoad();
    void setUpTexts();
    void fitColumns();

    class Model;
    std::unique_ptr<Ui::SecureExtractViewController> m_ui;
    Model* m_model = nullptr;
    QList<SuspiciousFileObject> m_suspiciousFiles;
    std::optional<QString> m_folderPath;
    bool m_answered = false;
};
