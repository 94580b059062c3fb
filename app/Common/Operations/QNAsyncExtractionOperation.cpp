#include "app/Common/Operations/QNAsyncExtractionOperation.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdio>

QNAsyncExtractionOperation::QNAsyncExtractionOperation(Parameters parameters)
    : m_request(std::move(parameters.request))
    , m_wrapper(QNLAWrapper::create())
    , m_delegate(std::move(parameters.delegate))
    , m_isPartOfVolume(parameters.isPartOfVolume) {}

QNAsyncExtractionOperation::~QNAsyncExtractionOperation() {
    std::fputs("Operation Deinited\n", stdout);
}

void QNAsyncExtractionOperation::cancel() {
    QNAsyncOperation::cancel();
    m_wrapper->setIsStop(true);
}

void QNAsyncExtractionOperation::main() {
    if (isCancelled()) {
        setState(State::finished);
        return;
    }
    m_wrapper->setDelegate(m_delegate);
    const QNFile& file = m_request.qnFile;
    m_wrapper->setArchiveTag(file.fileObject ? qint64(file.fileObject->hash()) : 0);
    m_wrapper->setArchiveObject(file);
    m_wrapper->setIsVolumes(m_isPartOfVolume);
    if (isCancelled()) {
        setState(State::finished);
        return;
    }

    if (startedParsingBlock) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread()) {
            startedParsingBlock();
        } else {
            // Holds the operation until the block has run on the main thread.
            auto self = std::static_pointer_cast<QNAsyncExtractionOperation>(shared_from_this());
            QMetaObject::invokeMethod(
                app, [self] { self->startedParsingBlock(); }, Qt::QueuedConnection);
        }
    }

    const std::weak_ptr<QNAsyncExtractionOperation> weak =
        std::static_pointer_cast<QNAsyncExtractionOperation>(shared_from_this());
    QNLAUnarchiveHandlers handlers;
    handlers.archiveParsed = [weak](int count, QNLAWrapper&) {
        if (auto self = weak.lock())
            self->handleParsed(count);
    };
    handlers.progress = [weak](double fraction, QNLAWrapper&) {
        if (auto self = weak.lock())
            self->handleProgress(fraction);
    };
    handlers.compelete = [weak](bool succeeded, bool cancelled, std::optional<QString> resultPath,
                                QNLABaseWrapper&) {
        if (auto self = weak.lock())
            self->handleCompletion(succeeded, cancelled, std::move(resultPath));
    };
    m_wrapper->unarchiveFile(m_request.libraryRequest(), std::move(handlers));
}

void QNAsyncExtractionOperation::handleParsed(int count) {
    std::printf("parsed with: %d\n", count);
    std::fflush(stdout);
}

void QNAsyncExtractionOperation::handleProgress(double fraction) {
    if (fraction - m_lastProgress <= 0.001)
        return;
    m_lastProgress = fraction;
    if (extractionProgressBlock)
        extractionProgressBlock(fraction);
}

void QNAsyncExtractionOperation::handleCompletion(bool succeeded, bool cancelled,
                                                  std::optional<QString> resultPath) {
    if (extractionCompletionBlock)
        extractionCompletionBlock(succeeded, cancelled, std::move(resultPath), m_wrapper);
    setState(State::finished);
}
