/*
 * Guards the state of an archive job that its worker thread writes and other threads read. Each
 * accessor holds the one mutex for a single field and returns a copy, so two calls in a row may
 * see values from different moments.
 */
#include "archive/QNLAWrapper.h"

std::any QNLABaseWrapper::archiveObject() const {
    std::lock_guard lock(m_mutex);
    return m_archiveObject;
}

void QNLABaseWrapper::setArchiveObject(std::any object) {
    std::lock_guard lock(m_mutex);
    // The former object is destroyed while the lock is still held.
    m_archiveObject = std::move(object);
}

std::optional<QNInputPwdStruct> QNLABaseWrapper::inputPwdStruct() const {
    std::lock_guard lock(m_mutex);
    return m_inputPwdStruct;
}

bool QNLABaseWrapper::isVolumes() const {
    std::lock_guard lock(m_mutex);
    return m_isVolumes;
}

int QNLABaseWrapper::parseError() const {
    std::lock_guard lock(m_mutex);
    return m_parseError;
}

void QNLABaseWrapper::setInputPwdStruct(std::optional<QNInputPwdStruct> value) {
    std::lock_guard lock(m_mutex);
    m_inputPwdStruct = std::move(value);
}

void QNLABaseWrapper::setResultIsVolumes(bool value) {
    std::lock_guard lock(m_mutex);
    m_isVolumes = value;
}

void QNLABaseWrapper::setParseError(int value) {
    std::lock_guard lock(m_mutex);
    m_parseError = value;
}
