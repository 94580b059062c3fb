#pragma once

#include "app/Common/Operations/QNExtractionRequest.h"
#include "app/Common/Operations/QNFile.h"
#include "app/Preview/FileFilterOptions.h"
#include "app/Preview/PreviewPasswords.h"
#include "app/Preview/PreviewPrompts.h"
#include "archive/QNLAPreviewWrapper.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <variant>

class ArchiveEntryModel;
class ArchiveOutlineView;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QMimeData;
class QProgressBar;
class QSplitter;
namespace platform {
class QuickLookView;
}
namespace Ui {
class ArchivePreviewViewController;
}

/// The content of the archive preview window: the entry outline with its search and type
/// filter, the viewer pane of the selected entry, and the writing of entries out of the
/// archive (extract all, extract selected, drag out). The archive library lists the entries
/// and copies chosen ones into its private cache; every view is touched on the main thread.
class ArchivePreviewViewController : public QWidget {
    Q_OBJECT
public:
    using Item = QNLAArchiveFileItem;
    using Items = std::vector<Item::Ptr>;

    using PasswordMemory = PreviewPasswords::Memory;

    explicit ArchivePreviewViewController(
        std::shared_ptr<PreviewPrompts> prompts = PreviewPrompts::standard(), QWidget* parent = nullptr,
        PasswordMemory memory = PasswordMemory::book);
    ~ArchivePreviewViewController() override;

    // Outlets.
    QFrame* searchView() const;
    QLineEdit* searchField() const;
    QSplitter* spliteView() const;
    ArchiveOutlineView* archiveContentListView() const;
    QWidget* previewContainerView() const;
    QLabel* previewLabel() const;
    QProgressBar* progressCircle() const;
    QMenu* contextMenu() const { return m_contextMenu; }
    QAction* extractSelectedMenuItem() const { return m_extractSelectedMenuItem; }
    platform::QuickLookView* preview() const { return m_preview; }
    ArchiveEntryModel* model() const { return m_model; }

    /// The archive shown; set once, before `loadPreview()`.
    void setPreviewFile(const QNFile& file) { m_previewFile = file; }
    const std::optional<QNFile>& previewFile() const { return m_previewFile; }
    /// Lists the archive's entries; the outline fills when the listing succeeds.
    void loadPreview();
    const std::optional<Items>& rootItems() const { return m_rootItems; }
    const std::shared_ptr<QNLAPreviewWrapper>& previewWrapper() const { return m_previewWrapper; }

    // The type filter and the search, kept for the window's popover and toolbar.
    const FilterStates& filterOptions() const { return m_filterOptions; }
    void setFilterOptions(FilterStates states);
    bool isFilterSelected() const { return m_isFilterSelected; }
    void setIsFilterSelected(bool value) { m_isFilterSelected = value; }
    bool isSearchSelected() const { return m_isSearchSelected; }
    void setIsSearchSelected(bool value) { m_isSearchSelected = value; }
    /// Judges the tree again with the current filter and search text.
    void reloadOutline();
    void searchFieldDidStartSearching();
    void searchFieldDidEndSearching();

    /// The window's passwords: the answers to the library's questions and the password book.
    PreviewPasswords* passwords() const { return m_passwords; }

    /// Whether an audio or video entry gets the media player's banner over the viewer; on at start.
    void setShowsMediaBanner(bool shows) { m_showsMediaBanner = shows; }

    /// Shows the archive itself in the viewer, as the window's pane does until an entry is chosen.
    void showArchive();
    /// The file the viewer shows.
    const std::optional<QUrl>& previewFileUrl() const { return m_previewFileUrl; }
    /// Shows the entry of the row in the viewer, extracting it into the cache first.
    void previewSelectedItem(const QModelIndex& row);
    /// Opens the entry with the desktop's default handler, never running it.
    void openEntry(const QModelIndex& row);

    /// Asks for a folder, then extracts the whole archive into it.
    void beginExtractAll();
    void extractAll(const std::optional<QUrl>& folder);
    /// Asks for a folder, then writes the selected entries into it.
    void beginExtractSelected();
    void extractSelected(const std::optional<QUrl>& folder);

    /// What writing one entry gives: the written file, or the reason it is missing.
    using WriteResult = std::variant<QUrl, QNError>;
    /// Writes entries into a folder, from their copies in the cache, extracting those that
    /// have none. The completion runs once for every entry, after its copy was written or
    /// failed; nothing runs for entries whose extraction the user stopped. `finished` runs once
    /// after the last of them.
    void writePromisedItem(const Items& entries, const QUrl& folder,
                           std::function<void(WriteResult)> completion, std::function<void()> finished = {});

    /// The data of a drag of these entries: their files, written into the cache before
    /// anything is offered, as a URI list. None when the writing failed or was stopped.
    QMimeData* dragData(const Items& entries);
    bool isPreparingDrag() const { return m_dragLoop != nullptr; }
    void cancelDragPreparation();

    /// Deletes the top-level entries' copies from the cache; the window calls it on closing.
    void cleanTemporaryItems();
    /// Stops the entry extractions and answers waiting password questions with none.
    void stopJobs();

    /// The toast after a failed listing or extract all.
    void showExtractionError(const QNLABaseWrapper* wrapper);

    /// Entry extraction into the cache, with a progress sheet whose button runs `cancel`.
    struct EntryJob {
        std::function<void()> start;
        std::function<void(double)> progress;
        std::function<void()> cancel;
        std::function<void(QString path)> done;
        /// Runs after a failure (the alert is shown) or a stop; the argument tells which.
        std::function<void(bool stopped)> failed;
    };
    void extractEntries(const Items& entries, EntryJob job);
    /// A job for the one entry the pane waits for: the pane's spinner follows it, and a
    /// cancel stops it. The caller adds what happens once it is written.
    EntryJob paneEntryJob();

Q_SIGNALS:
    /// Escape in the outline: the window closes.
    void closeRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUpPreviewView();
    void showPreview();
    void startExtractAll(const QUrl& folder, const QNExtractionRequest::BookReading& book);
    void extractAllCompleted(const QNExtractionRequest& request, bool succeeded, bool cancelled,
                             std::optional<QString> resultPath, QNLABaseWrapper& wrapper);
    void copyIntoFolder(const Item::Ptr& entry, const QUrl& folder,
                        const std::function<void(WriteResult)>& completion);
    bool hasCompleteCopy(const Item& entry) const;
    void noteWrittenWhole(const Items& entries);
    Items selectedEntries() const;
    QString archivePath() const;
    QWidget* sheetWindow() const;

    std::unique_ptr<Ui::ArchivePreviewViewController> m_ui;
    std::shared_ptr<PreviewPrompts> m_prompts;
    std::shared_ptr<QNLAPreviewWrapper> m_previewWrapper;
    PreviewPasswords* m_passwords;
    ArchiveEntryModel* m_model = nullptr;
    platform::QuickLookView* m_preview = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_extractSelectedMenuItem = nullptr;

    std::optional<QUrl> m_previewFileUrl;
    // The entry chosen last for the pane; an extraction that ends after another choice shows nothing.
    std::weak_ptr<const Item> m_paneEntry;
    bool m_showsMediaBanner = true;
    bool m_isFilterSelected = false;
    bool m_isSearchSelected = false;
    FilterStates m_filterOptions = defaultFilterStates();
    std::optional<QNFile> m_previewFile;
    std::optional<Items> m_rootItems;
    // Folders this window had the library write whole into the cache; a folder there that
    // only holds previewed children is not a copy of the folder.
    std::set<QString> m_wholeFolders;
    class QEventLoop* m_dragLoop = nullptr;
};
