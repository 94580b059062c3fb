#pragma once

#include <QUrl>
#include <QWidget>

class ArchivePreviewViewController;

/// The window of braxen-preview: the application's entry outline and viewer over one archive,
/// without its toolbar, search, type filter or extraction to a folder. Entries are dragged out
/// as files. Every password question is answered with the empty password, and no setting of
/// the application is read or written.
class PreviewViewController : public QWidget {
    Q_OBJECT
public:
    explicit PreviewViewController(QWidget* parent = nullptr);
    ~PreviewViewController() override;

    /// Shows the archive: the title becomes its name and the listing starts; the outline fills
    /// when it succeeds. Called once for a window.
    void preparePreviewOfFile(const QUrl& url);

    ArchivePreviewViewController* content() const { return m_content; }

private:
    void showPlaceholder();

    ArchivePreviewViewController* m_content;
};
