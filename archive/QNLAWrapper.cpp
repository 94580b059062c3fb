#include "archive/QNLAWrapper.h"

QNPasswordAnswer QNLAWrapperDelegate::unarchiverNeedPassword(QNLAWrapper&) {
    return QNPasswordAnswer::password({});
}

bool QNLAWrapperDelegate::unarchiverContinueWithError(QNLAWrapper&) {
    return false;
}

void QNLAWrapperDelegate::unarchiverDidExtracted(QNLAWrapper&, int, int) {}

std::shared_ptr<QNLAWrapper> QNLAWrapper::create() {
    // The constructor is protected so that every wrapper is shared: a job holds its own
    // wrapper until the completion has run.
    struct Made : QNLAWrapper {};
    return std::make_shared<Made>();
}

QNLAWrapper::~QNLAWrapper() = default;

void QNLAWrapper::setDelegate(std::shared_ptr<QNLAWrapperDelegate> delegate) {
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<QNLAWrapperDelegate> QNLAWrapper::delegate() const {
    std::lock_guard lock(m_mutex);
    return m_delegate;
}

void QNLAWrapper::setArchiveTag(qint64 tag) {
    std::lock_guard lock(m_mutex);
    m_archiveTag = tag;
}

void QNLAWrapper::setIsVolumes(bool isVolumes) {
    std::lock_guard lock(m_mutex);
    m_isVolumesHint = isVolumes;
}

void QNLAWrapper::setIsStop(bool stop) {
    m_isStop = stop;
}

bool QNLAWrapper::isStop() const {
    return m_isStop;
}

void QNLAWrapper::setIsTry(bool value) {
    m_isTry = value;
}

bool QNLAWrapper::isTry() const {
    return m_isTry;
}

QStringList QNLAWrapper::untriedPasswords(const QStringList& candidates) const {
    std::lock_guard lock(m_mutex);
    QStringList untried;
    for (const QString& candidate : candidates)
        if (!candidate.isEmpty() && !m_tried.count(candidate.toStdString()) && !untried.contains(candidate))
            untried.append(candidate);
    return untried;
}

void QNLAWrapper::noteTried(const std::string& password) {
    std::lock_guard lock(m_mutex);
    m_tried.insert(password);
}
