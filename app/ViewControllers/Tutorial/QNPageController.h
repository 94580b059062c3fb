#pragma once

#include "app/ViewControllers/Tutorial/QNTutorials.h"

#include <QList>
#include <QPixmap>
#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class QNPageController;
}

/// The tutorial's pages, side by side, stepped through with a left and a right button: on the
/// first page only the right one is enabled, on the last only the left one.
class QNPageController : public QWidget {
    Q_OBJECT
public:
    explicit QNPageController(QWidget* parent = nullptr);
    ~QNPageController() override;

    const QList<QNTutorials>& tutorialPages() const { return m_tutorialPages; }
    int selectedIndex() const;
    /// The page shown now.
    QWidget* selectedViewController() const;

    QString identifierForObject(QNTutorials page) const { return rawValue(page); }
    /// A new page for that identifier; null for an identifier that names no page.
    QWidget* viewControllerForIdentifier(const QString& identifier) const;
    /// Follows the page now shown with the buttons; no page, no change.
    void didTransitionToObject(std::optional<QNTutorials> page);

    void navigateForward();
    void navigateBack();

protected:
    void changeEvent(QEvent* event) override;

private:
    void updateArrows();
    void showPage(int index);
    void slide(const QPixmap& before, bool forward);

    std::unique_ptr<Ui::QNPageController> ui;
    QList<QNTutorials> m_tutorialPages;
};
