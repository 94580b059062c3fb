#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class OpenWithViewController;
}

/// The tutorial's last page: how to open archives with Braxen from the file manager, and a
/// button that closes the tutorial.
class OpenWithViewController : public QWidget {
    Q_OBJECT
public:
    explicit OpenWithViewController(QWidget* parent = nullptr);
    ~OpenWithViewController() override;

    /// Closes the tutorial window; its owner keeps it to show again.
    void closeTutorial();

private:
    std::unique_ptr<Ui::OpenWithViewController> ui;
};
