#pragma once

#include "tests/support/BusPeer.h"

#include <QDBusError>
#include <QDBusVirtualObject>
#include <QThread>
#include <atomic>

/// The desktop's prompter for the keyring on the test's private bus: every unlock or create
/// prompt of the keyring comes to it. Undecided, it never answers, as while a user has not
/// chosen yet; dismissing, it turns each prompt down at once. It counts the prompts.
class KeyringPrompter {
public:
    enum class Answer { Never, Dismiss };

    explicit KeyringPrompter(Answer answer)
        : m_object(answer) {
        m_thread.start();
        m_object.moveToThread(&m_thread);
        EXPECT_TRUE(m_peer.connection().registerVirtualObject(path, &m_object));
        EXPECT_TRUE(m_peer.connection().registerService(QStringLiteral("org.gnome.keyring.SystemPrompter")));
    }
    ~KeyringPrompter() {
        m_peer.connection().unregisterObject(path);
        m_thread.quit();
        m_thread.wait();
    }
    KeyringPrompter(const KeyringPrompter&) = delete;
    KeyringPrompter& operator=(const KeyringPrompter&) = delete;

    int prompts() const { return m_object.prompts; }

private:
    static inline const QString path = QStringLiteral("/org/gnome/keyring/Prompter");

    class Object : public QDBusVirtualObject {
    public:
        explicit Object(Answer answer)
            : m_answer(answer) {}
        std::atomic<int> prompts{0};
        QString introspect(const QString&) const override { return {}; }
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            if (message.member() == QLatin1String("BeginPrompting"))
                ++prompts;
            if (m_answer == Answer::Dismiss)
                connection.send(message.createErrorReply(QDBusError::Failed, QStringLiteral("dismissed")));
            return true;
        }

    private:
        Answer m_answer;
    };

    BusPeer m_peer;
    QThread m_thread;
    Object m_object;
};
