#include "extensions/quicklook/preview/PreviewViewController.h"

#include "app/Common/Settings/LocalizedString.h"
#include "app/Common/Support/QNUtil.h"
#include "app/Controls/BundleResources.h"
#include "app/Preview/ArchiveEntryModel.h"
#include "app/Preview/ArchiveOutlineView.h"
#include "app/Preview/ArchivePreviewViewController.h"
#include "extensions/quicklook/preview/PreviewExtensionPrompts.h"
#include "platform/core/LocalFile.h"
#include "platform/widgets/QuickLookView.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QTextStream>
#include <QVBoxLayout>

PreviewViewController::PreviewViewController(QWidget* parent)
    : QWidget(parent) {
    controls::loadBundleResources();
    setObjectName(QStringLiteral("PreviewViewController"));
    m_content = new ArchivePreviewViewController(std::make_shared<PreviewExtensionPrompts>(), this,
                                                 ArchivePreviewViewController::PasswordMemory::none);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_content);

    // What the application's window adds on top of the outline has no place here: no search,
    // no extraction into a chosen folder, no opening of entries with another program, and no
    // promotion over a media entry.
    m_content->searchView()->setVisible(false);
    m_content->setShowsMediaBanner(false);
    ArchiveOutlineView* outline = m_content->archiveContentListView();
    outline->setContextMenuPolicy(Qt::NoContextMenu);
    disconnect(outline, &QTreeView::doubleClicked, m_content, nullptr);
    connect(m_content, &ArchivePreviewViewController::closeRequested, this, &QWidget::close);

    m_content->previewLabel()->setText(localizedString(QStringLiteral("PreviewViewController.previewLabel")));
    m_content->previewLabel()->setAlignment(Qt::AlignCenter);
    m_content->previewLabel()->setVisible(true);
    // A folder has no view of its own; the pane says so instead of keeping the last file.
    connect(outline->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                const auto item = m_content->model()->itemAt(current.siblingAtColumn(0));
                if (item && isDirectoryEntry(item.get()))
                    showPlaceholder();
            });
    resize(900, 560);
}

PreviewViewController::~PreviewViewController() {
    QTextStream(stdout) << "PreviewViewController deinited" << Qt::endl;
}

void PreviewViewController::preparePreviewOfFile(const QUrl& url) {
    QNFile file;
    file.fileObject = platform::LocalFile::make(url);
    if (!file.fileObject)
        return;
    m_content->setPreviewFile(file);
    m_content->loadPreview();
}

void PreviewViewController::showPlaceholder() {
    m_content->preview()->clear();
    m_content->progressCircle()->setVisible(false);
    m_content->previewLabel()->setVisible(true);
}
