#include "app/Common/Operations/QNAsyncCompressionOperation.h"

#include "app/Common/Support/QNUtil.h"

QNAsyncCompressionOperation::QNAsyncCompressionOperation(Parameters parameters)
    : m_compressingFiles(std::move(parameters.compressingFiles))
    , m_wrapper(QNLAWrapper::create())
    , m_path(std::move(parameters.path))
    , m_compressionPassword(std::move(parameters.compressionPassword))
    , m_volumeSize(parameters.volumeSize)
    , m_compressionLevel(parameters.compressionLevel) {}

QString QNAsyncCompressionOperation::archiveBaseName(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    // A leading point starts a hidden name, not an extension.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

void QNAsyncCompressionOperation::cancel() {
    QNAsyncOperation::cancel();
    m_wrapper->setIsStop(true);
}

void QNAsyncCompressionOperation::main() {
    if (isCancelled()) {
        setState(State::finished);
        return;
    }
    m_wrapper->setArchiveTag(QNUtil::nextCompressionTag());
    m_wrapper->setArchiveObject(m_compressingFiles);
    if (isCancelled()) {
        setState(State::finished);
        return;
    }

    const std::weak_ptr<QNAsyncCompressionOperation> weak =
        std::static_pointer_cast<QNAsyncCompressionOperation>(shared_from_this());
    QNLAZipRequest request;
    for (const QNFile& file : m_compressingFiles) {
        if (file.fileObject)
            request.sourcePaths << file.fileObject->path();
    }
    request.desPath = m_path;
    request.desName = archiveBaseName(m_path);
    request.pwd = m_compressionPassword;
    request.level = m_compressionLevel;
    request.useAES = false;
    request.volumeSize = m_volumeSize;
    QNLAZipHandlers handlers;
    handlers.progress = [weak](double value, QNLAWrapper&) {
        if (auto self = weak.lock())
            self->handleProgress(value);
    };
    handlers.compelete = [weak](bool succeeded, bool cancelled, std::optional<QString> path,
                                QNLABaseWrapper&) {
        if (auto self = weak.lock())
            self->handleCompletion(succeeded, cancelled, std::move(path));
    };
    m_wrapper->archiveZipFile(std::move(request), std::move(handlers));
}

void QNAsyncCompressionOperation::handleProgress(double value) {
    if (value - m_lastProgress > 0.001) {
        m_lastProgress = value;
    } else if (value != 0 && value != -1) {
        return;
    }
    if (compressionProgressBlock)
        compressionProgressBlock(value);
}

void QNAsyncCompressionOperation::handleCompletion(bool succeeded, bool cancelled,
                                                   std::optional<QString> path) {
    QStringList paths;
    if (path)
        paths << *path;
    if (compressionCompletionBlock)
        compressionCompletionBlock(succeeded, cancelled, paths, m_wrapper);
    setState(State::finished);
}
