#pragma once

#include "archive/QNPasswordAnswer.h"

#include <QString>
#include <QStringList>
#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class QNLAWrapper;

/// The password outcome of an extraction, as the completion hands it back.
struct QNInputPwdStruct {
    /// The password that opened the archive; none when no password was needed or none worked.
    std::optional<QString> password;
    /// The job failed for want of the right password.
    bool pwdFailedBreak = false;
};

/// What a finished job reports besides its completion flags. Read by completions; the
/// values are final once the completion runs.
class QNLABaseWrapper {
public:
    virtual ~QNLABaseWrapper() = default;

    /// Any value of the caller's, handed back unchanged.
    std::any archiveObject() const;
    void setArchiveObject(std::any object);

    std::optional<QNInputPwdStruct> inputPwdStruct() const;
    /// The archive is one of a set of volumes.
    bool isVolumes() const;
    /// 2: a volume of the set is missing. 0 otherwise.
    int parseError() const;

protected:
    void setInputPwdStruct(std::optional<QNInputPwdStruct> value);
    void setResultIsVolumes(bool value);
    void setParseError(int value);

    mutable std::mutex m_mutex;

private:
    std::any m_archiveObject;
    std::optional<QNInputPwdStruct> m_inputPwdStruct;
    bool m_isVolumes = false;
    int m_parseError = 0;
};

/// Answers the questions an extraction asks while it runs. Called on the job's own thread,
/// never on the main thread, and the job waits for the answer.
class QNLAWrapperDelegate {
public:
    virtual ~QNLAWrapperDelegate() = default;
    /// A password to try next, the password book to try, or a cancel of the job.
    virtual QNPasswordAnswer unarchiverNeedPassword(QNLAWrapper& wrapper);
    /// Whether to go on with the rest of the archive after a damaged entry.
    virtual bool unarchiverContinueWithError(QNLAWrapper& wrapper);
    /// How many items are written so far, of how many the archive holds; on any thread.
    virtual void unarchiverDidExtracted(QNLAWrapper& wrapper, int numberOfItemsExtracted,
                                        int numberOfParsedItems);
};

/// One extraction: what to extract where, and which passwords to try.
struct QNLAUnarchiveRequest {
    QString archivePath;
    QString desDir;
    QStringList tryPasswords;
    std::optional<QString> pwd;
    bool unlinkOnSuccess = false;
};

/// The blocks of an extraction; progress and completion run on the main thread.
struct QNLAUnarchiveHandlers {
    std::function<void(int count, QNLAWrapper& wrapper)> archiveParsed;
    std::function<void(double fraction, QNLAWrapper& wrapper)> progress;
    std::function<void(bool succeeded, bool cancelled, std::optional<QString> resultPath,
                       QNLABaseWrapper& wrapper)>
        compelete;
};

/// One compression into a zip archive.
struct QNLAZipRequest {
    QStringList sourcePaths;
    /// Path of the archive to write.
    QString desPath;
    /// Its name without extension.
    QString desName;
    /// "" for none.
    QString pwd;
    int level = 5;
    bool useAES = false;
    /// Bytes per volume; 0 writes one file.
    qint64 volumeSize = 0;
};

/// The blocks of a compression; they run on any thread.
struct QNLAZipHandlers {
    /// -1 while the progress cannot be told.
    std::function<void(double progress, QNLAWrapper& wrapper)> progress;
    std::function<void(bool succeeded, bool cancelled, std::optional<QString> path, QNLABaseWrapper& wrapper)>
        compelete;
};

/// One archive job: configured, then given one extraction or compression. Every call
/// returns at once; the job works on threads of its own and completes exactly once, also
/// after a stop or an error. The job keeps its wrapper alive until the completion has run.
class QNLAWrapper : public QNLABaseWrapper, public std::enable_shared_from_this<QNLAWrapper> {
public:
    static std::shared_ptr<QNLAWrapper> create();
    ~QNLAWrapper() override;

    void setDelegate(std::shared_ptr<QNLAWrapperDelegate> delegate);
    std::shared_ptr<QNLAWrapperDelegate> delegate() const;
    /// A number of the caller's; never read back by the library.
    void setArchiveTag(qint64 tag);
    /// A hint that the archive is part of a set of volumes.
    void setIsVolumes(bool isVolumes);

    void unarchiveFile(QNLAUnarchiveRequest request, QNLAUnarchiveHandlers handlers);
    void archiveZipFile(QNLAZipRequest request, QNLAZipHandlers handlers);

    /// true stops the running job; it completes with cancelled set.
    void setIsStop(bool stop);
    bool isStop() const;
    /// Raised by the caller when a password question is answered from the password book.
    void setIsTry(bool value);
    bool isTry() const;
    /// Those of the candidates that this job has not tried yet, in their order; for a
    /// password question, so that the password book is offered only while it holds one.
    QStringList untriedPasswords(const QStringList& candidates) const;

protected:
    QNLAWrapper() = default;

private:
    void runUnarchive(const QNLAUnarchiveRequest& request, const QNLAUnarchiveHandlers& handlers);
    bool isVolumesHint() const;
    void noteTried(const std::string& password);

    std::shared_ptr<QNLAWrapperDelegate> m_delegate;
    qint64 m_archiveTag = 0;
    bool m_isVolumesHint = false;
    std::set<std::string> m_tried;
    std::atomic<bool> m_isStop{false};
    std::atomic<bool> m_isTry{false};
    std::atomic<bool> m_started{false};
};
