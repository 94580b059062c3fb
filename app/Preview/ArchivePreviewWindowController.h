#pragma once

#include "app/Common/Operations/QNFile.h"
#include "app/Preview/PreviewPrompts.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class ArchivePreviewViewController;
class ExtractAllButton;
class ExtractSelectedButton;
class FilterViewController;
class QToolButton;
namespace Ui {
class ArchivePreviewWindowController;
}

/// The archive preview window: a toolbar with Extract All, Extract Selected and the search
/// and filter switches over its content, the `ArchivePreviewViewController`.
class ArchivePreviewWindowController : public QWidget {
    Q_OBJECT
public:
    explicit ArchivePreviewWindowController(
        std::shared_ptr<PreviewPrompts> prompts = PreviewPrompts::standard(), QWidget* parent = nullptr);
    ~ArchivePreviewWindowController() override;

    /// Opens a new preview window for the archive of a file-list row and starts listing it.
    /// The window deletes itself when closed.
    static ArchivePreviewWindowController*
    show(const QNFile& file, std::shared_ptr<PreviewPrompts> prompts = PreviewPrompts::standard());
    /// The same for an archive given by its URL.
    static ArchivePreviewWindowController*
    show(const QUrl& archiveURL, std::shared_ptr<PreviewPrompts> prompts = PreviewPrompts::standard());

    ExtractAllButton* extractAllButton() const;
    ExtractSelectedButton* extractSelectedButton() const;
    QToolButton* filterToolbarItem() const;
    QToolButton* searchToolbarItem() const;
    ArchivePreviewViewController* archiverPreviewViewController() const { return m_content; }
    FilterViewController* filterPopover() const;

    /// Search on shows the search box; off also clears the text and shows the whole tree.
    void setSearchState(bool on);
    void toggleSearch();
    void toggleFilter(QWidget* sender);
    void extractAll();
    void extractSelected();
    /// From the popover when it closes.
    void filterPopoverDidClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setUpToolbar();

    std::unique_ptr<Ui::ArchivePreviewWindowController> m_ui;
    ArchivePreviewViewController* m_content;
    QPointer<FilterViewController> m_filter;
    bool m_closeWhenDragEnds = false;
};
