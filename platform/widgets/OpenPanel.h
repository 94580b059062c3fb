#pragma once

#include <QFileDialog>

class QLineEdit;

namespace platform {

/// The application's one open panel, for files and for folders. Set to choose several existing
/// items (ExistingFiles), it takes folders among the chosen items as well as files: Open with a
/// folder selected chooses that folder, while a double click, or Return on a folder's name typed
/// in the name box, goes into it. Set to choose a folder, a folder named in the name box is the
/// one chosen, as if it had been clicked. No completion list outlives the panel.
class OpenPanel : public QFileDialog {
    Q_OBJECT
public:
    explicit OpenPanel(QWidget* parent = nullptr);

public Q_SLOTS:
    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* nameBox() const;
    void hideCompletions() const;
    /// The existing folder that the name box names, absolute; empty when it names none.
    QString typedFolder() const;
    /// Goes into the folder that the name box names, when it names one; false otherwise.
    bool openTypedFolder();

    bool m_roomGiven = false;
};

} // namespace platform
