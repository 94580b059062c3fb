#pragma once

#include <QDialog>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace Ui {
class MoreToolsViewController;
}

/// How the more-tools page was closed.
enum class MoreToolsAction { cancel };

/// The more-tools page: one of the maker's pages, the next of the configured list at each
/// opening, told whether the desktop is dark; the bundled page when this build names none.
/// Shown as a sheet of the main window.
class MoreToolsViewController : public QDialog {
    Q_OBJECT
public:
    explicit MoreToolsViewController(QWidget* parent = nullptr);
    ~MoreToolsViewController() override;

    /// Makes the page and shows it as a sheet of the window.
    static MoreToolsViewController* present(QWidget* window,
                                            std::function<void(MoreToolsAction)> onClose = {});

    static inline const QString kLastDisplayIndex = QStringLiteral("lastWebDisplayIndex");

    /// The page addresses: the web addresses of "web_ad_list", else the built-in page, else
    /// nothing (the bundled page stands in).
    static QStringList pageList();
    struct Choice {
        int index = 0;
        qint64 nextStored = 0;
    };
    /// Which page of a list of `count` (at least one) to show for the stored index, and what
    /// to store for the next opening; an index out of range starts at the first page.
    static Choice choosePage(qint64 stored, int count);
    /// The page's address with the appearance appended.
    static QUrl pageAddress(const QString& page, bool dark);

    std::function<void(MoreToolsAction)> onCloseAction;

    void closeAction();

private:
    void setUpUI();
    void loadWebPage();
    void loadFinished(bool ok);

    std::unique_ptr<Ui::MoreToolsViewController> m_ui;
    bool m_showingBundled = false;
};
