#pragma once

#include <QFileDialog>

namespace platform {

/// The application's one open panel, for files and for folders. Set to choose several existing
/// items (ExistingFiles), it takes folders among the chosen items as well as files: Open with a
/// folder selected chooses that folder, while a double click still goes into it.
class OpenPanel : public QFileDialog {
    Q_OBJECT
public:
    explicit OpenPanel(QWidget* parent = nullptr);

public Q_SLOTS:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_roomGiven = false;
};

} // namespace platform
