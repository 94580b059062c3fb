#pragma once

#include "archive/QNLAArchiveFileItem.h"
#include "archive/QNLAWrapper.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNLAPreviewWrapper;
namespace qnla {
class PasswordSequence;
}

/// Answers the preview's questions. Password questions come on the job's own thread, never
/// on the main thread, and the job waits for the answer.
class QNLAPreviewWrapperDelegate {
public:
    virtual ~QNLAPreviewWrapperDelegate() = default;
    /// A password to try next; an empty string for none.
    virtual QString loadPreviewNeedPassword(QNLAPreviewWrapper& wrapper);
    /// The password answered did not open the entries; on any thread.
    virtual void passwordErrorOnPreviewExtraction(const QString& message);
};

/// One preview of one archive: lists its entry tree and extracts chosen entries into a
/// cache private to the user, where each entry appears whole or not at all. Every call
/// returns at once; listing, progress and completions arrive on the main thread.
class QNLAPreviewWrapper : public QNLABaseWrapper, public std::enable_shared_from_this<QNLAPreviewWrapper> {
public:
    using Items = std::vector<QNLAArchiveFileItem::Ptr>;
    using ListCompletion = std::function<void(Items roots, bool success, QNLABaseWrapper& wrapper)>;
    using ExtractCompletion = std::function<void(std::optional<QString> path, bool success, bool stopped)>;

    static std::shared_ptr<QNLAPreviewWrapper> create();

    void setDelegate(std::shared_ptr<QNLAPreviewWrapperDelegate> delegate);
    std::shared_ptr<QNLAPreviewWrapperDelegate> delegate() const;

    void loadPreviewArchiveItems(const QString& archivePath, ListCompletion completion);
    /// Extracts the entries (folders with all they hold) to their places in the cache; the
    /// completion's path is the cache folder of the archive.
    void extractSelectedEntries(const QString& archivePath, Items items, std::function<void(double)> progress,
                                ExtractCompletion completion);

    /// Both end whatever job of this wrapper runs, which then completes as stopped.
    void stopLoadPreviewArchiveItems();
    void stopExtractSelectedEntries();
    /// true ends the running job as well (the user declined a password); false makes the
    /// wrapper ready for the next job.
    void setIsStopExtract(bool value);
    bool isStopExtract() const;

    /// Where an entry's temporary copy lies: at its path below the archive's cache folder,
    /// or (the second place) directly in that folder under its name.
    static QString itemPath(const QString& archivePath, const QNLAArchiveFileItem& item);
    static QString itemPathAlt(const QString& archivePath, const QNLAArchiveFileItem& item);
    /// Empties the cache of previewed entries.
    static void cleanTemporaryDirectoryCache();

protected:
    QNLAPreviewWrapper() = default;

private:
    bool stoppedSince(unsigned generation) const;
    /// The password this archive opened with, then the delegate's answers.
    qnla::PasswordSequence passwordSequence();
    std::shared_ptr<QNLAPreviewWrapperDelegate> m_delegate;
    std::optional<QString> m_password;
    std::atomic<unsigned> m_stopGeneration{0};
    std::atomic<bool> m_isStopExtract{false};
};
