/*
 * A job thread's question is queued to the owner's thread while the job sleeps on a `Question` of
 * its own, until `reply` or `detach` wakes it. `m_mutex` guards the detached flag and the waiting
 * list; each question has a separate mutex for its answer. Extract-all questions bypass this queue
 * and run the prompter on the asking thread.
 */
#include "app/Preview/PreviewPasswordResponder.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

// The first answer wins; a later one, such as a typed password arriving after `detach`, is
// ignored.
void PreviewPasswordResponder::Question::reply(const QString& value) {
    std::lock_guard lock(mutex);
    if (done)
        return;
    done = true;
    answer = value;
    answered.notify_all();
}

PreviewPasswordResponder::PreviewPasswordResponder(QObject* owner, Answerer answerer,
                                                   std::function<void()> wrongPassword, Prompter prompter)
    : m_owner(owner)
    , m_answerer(std::move(answerer))
    , m_wrongPassword(std::move(wrongPassword))
    , m_prompter(std::move(prompter)) {}

PreviewPasswordResponder::~PreviewPasswordResponder() {
    detach();
}

QString PreviewPasswordResponder::loadPreviewNeedPassword(QNLAPreviewWrapper&) {
    return ask();
}

QNPasswordAnswer PreviewPasswordResponder::unarchiverNeedPassword(QNLAWrapper& wrapper) {
    Prompter prompter;
    {
        std::lock_guard lock(m_mutex);
        // The window went away while the job asked.
        if (m_detached || !m_owner)
            return QNPasswordAnswer::cancel();
        // Copied so that the prompter runs without `m_mutex`; held during its wait, the lock would
        // block `detach`.
        prompter = m_prompter;
    }
    return prompter ? prompter(wrapper) : QNPasswordAnswer::password({});
}

void PreviewPasswordResponder::passwordErrorOnPreviewExtraction(const QString&) {
    std::lock_guard lock(m_mutex);
    if (m_detached || !m_owner)
        return;
    // Queued on the owner like the questions, so the report is handled before the question
    // that follows it.
    QMetaObject::invokeMethod(
        m_owner.data(), [report = m_wrongPassword] { report(); }, Qt::QueuedConnection);
}

QString PreviewPasswordResponder::ask() {
    // A question on the main thread would wait for itself.
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread())
        return {};
    auto question = std::make_shared<Question>();
    {
        std::lock_guard lock(m_mutex);
        if (m_detached || !m_owner)
            return {};
        // Listed under the same lock that checked `m_detached`, so `detach` either finds this
        // question or has already made `ask` return.
        m_waiting.push_back(question);
        // Only the asking thread owns the question, so a reply that comes after it has left finds
        // nothing to answer.
        std::weak_ptr<Question> weak = question;
        const bool queued = QMetaObject::invokeMethod(
            m_owner.data(),
            [answerer = m_answerer, weak] {
                answerer([weak](QString password) {
                    if (const auto waiting = weak.lock())
                        waiting->reply(password);
                });
            },
            Qt::QueuedConnection);
        if (!queued)
            return {};
    }
    std::unique_lock lock(question->mutex);
    // Testing `done` covers an answer given before the wait begins, as well as spurious wakeups.
    question->answered.wait(lock, [&] { return question->done; });
    return question->answer;
}

void PreviewPasswordResponder::detach() {
    std::vector<std::weak_ptr<Question>> waiting;
    {
        std::lock_guard lock(m_mutex);
        m_detached = true;
        waiting.swap(m_waiting);
    }
    for (const auto& weak : waiting)
        if (const auto question = weak.lock())
            question->reply({});
}
