#pragma once

#include "archive/QNLAPreviewWrapper.h"
#include "archive/QNLAWrapper.h"

#include <QObject>
#include <QPointer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/// Carries the archive library's password questions of one preview window from the job's
/// thread to the main thread and the answer back. The asking thread waits for the answer,
/// and wakes with none when the window or the application goes away.
class PreviewPasswordResponder : public QNLAPreviewWrapperDelegate, public QNLAWrapperDelegate {
public:
    /// Answers the preview wrapper's question on the main thread; `reply` may be called later, once.
    using Answerer = std::function<void(std::function<void(QString password)> reply)>;
    /// Answers an extract all's question on the asking job thread, and waits there for the
    /// person's answer itself.
    using Prompter = std::function<QNPasswordAnswer(QNLAWrapper& wrapper)>;

    PreviewPasswordResponder(QObject* owner, Answerer answerer, std::function<void()> wrongPassword,
                             Prompter prompter = {});
    ~PreviewPasswordResponder() override;

    QString loadPreviewNeedPassword(QNLAPreviewWrapper& wrapper) override;
    QNPasswordAnswer unarchiverNeedPassword(QNLAWrapper& wrapper) override;
    void passwordErrorOnPreviewExtraction(const QString& message) override;

    /// Answers every waiting question with none, and every later one at once.
    void detach();

private:
    struct Question {
        std::mutex mutex;
        std::condition_variable answered;
        bool done = false;
        QString answer;
        void reply(const QString& value);
    };
    QString ask();

    QPointer<QObject> m_owner;
    Answerer m_answerer;
    std::function<void()> m_wrongPassword;
    Prompter m_prompter;
    std::mutex m_mutex;
    bool m_detached = false;
    std::vector<std::weak_ptr<Question>> m_waiting;
};
