#include "platform/core/DistributedNotifications.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QThread>

namespace platform {
namespace {

const QString path = QStringLiteral("/com/qn/Notifications");
const QString interface = QStringLiteral("com.qn.Notifications");
const QString member = QStringLiteral("Posted");

/// Receives the bus signal for one observation; a child of the observer's context.
class PostedReceiver : public QObject {
    Q_OBJECT
public:
    PostedReceiver(QString name, std::function<void(const QString&)> handler, QObject* context)
        : QObject(context)
        , m_name(std::move(name))
        , m_handler(std::move(handler)) {}

public Q_SLOTS:
    void posted(const QString& name, const QString& object) {
        // The bus filters by name already; this guards against a bus that ignores the match.
        if (name == m_name)
            m_handler(object);
    }

private:
    const QString m_name;
    const std::function<void(const QString&)> m_handler;
};

} // namespace

void DistributedNotifications::post(const QString& name, const QString& object) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
    signal << name << object;
    bus.send(signal);
}

bool DistributedNotifications::observe(const QString& name, QObject* context,
                                       std::function<void(const QString& object)> handler) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The receiver becomes the context's child, which only the context's own thread may make.
    if (!context || context->thread() != QThread::currentThread() || !bus.isConnected())
        return false;
    auto* receiver = new PostedReceiver(name, std::move(handler), context);
    // Matching the first argument lets the bus send us only the notifications we observe.
    if (!bus.connect(QString(), path, interface, member, {name}, QStringLiteral("ss"), receiver,
                     SLOT(posted(QString, QString)))) {
        delete receiver;
        return false;
    }
    return true;
}

} // namespace platform

#include "DistributedNotifications.moc"
