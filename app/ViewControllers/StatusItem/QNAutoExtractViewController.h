#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class QNAutoExtractViewController;
}

/// The popover's offer to extract an archive that has just arrived in the monitored download
/// folder: it shows the archive's full path, and Extract hands that one archive to the main
/// page. The archive on offer is the process's last detection, since the popover shows one
/// offer at a time and a newer find takes its place.
class QNAutoExtractViewController : public QWidget {
    Q_OBJECT
public:
    /// The popover's width, and the height its wrapped texts need at that width.
    QSize sizeHint() const override;

    /// Records the archive on offer, then makes a controller that offers it.
    static QNAutoExtractViewController* instantiate(const QString& detectedFile, QWidget* parent = nullptr);
    explicit QNAutoExtractViewController(QWidget* parent = nullptr);
    ~QNAutoExtractViewController() override;

    /// The full path of the archive on offer; empty until the first detection.
    static QString detectedFile();

    /// Closes the popover, posts kNotificationGlobalOpenAndExtract with the one path under
    /// "files" and brings the main window forward.
    void extract();
    /// Closes the popover; the archive is not offered again.
    void cancel();

Q_SIGNALS:
    void closePopoverRequested();
    void openMainWindowRequested();
    void usageEvent(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setTexts();

    std::unique_ptr<Ui::QNAutoExtractViewController> ui;
};
