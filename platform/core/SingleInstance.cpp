/*
 * Lets one process hold a name on the session bus and passes later starts on to it. claim exports
 * an object and then takes the name; handOffToRunningInstance is the other side and calls Activate
 * or Open on whoever holds it. In the running instance the adaptor receives those calls and emits
 * them as signals of SingleInstance. Without a bus the process runs alone. The flags m_exported,
 * m_registered and m_launched record what was obtained, so that the destructor gives back just
 * that.
 */
#include "platform/core/SingleInstance.h"

#include "platform/core/ActivationToken.h"
#include "platform/core/Identifiers.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(lcInstance, "braxen.platform.instance")

namespace platform {

/// The org.freedesktop.Application interface of the instance, relayed as its signals.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    explicit ApplicationAdaptor(SingleInstance* owner)
        : QDBusAbstractAdaptor(owner)
        , m_owner(owner) {}

public Q_SLOTS:
    // The caller's activation token serves the window that answers it.
    void Activate(const QVariantMap& platformData) {
        // Offered before the signal goes out, because directly connected slots run during the emit
        // and may already open the window.
        ActivationToken::offer(platformData);
        Q_EMIT m_owner->activated(platformData);
    }
    void Open(const QStringList& uris, const QVariantMap& platformData) {
        ActivationToken::offer(platformData);
        Q_EMIT m_owner->openRequested(uris, platformData);
    }
    void ActivateAction(const QString& action, const QVariantList& parameters,
                        const QVariantMap& platformData) {
        ActivationToken::offer(platformData);
        Q_EMIT m_owner->actionActivated(action, parameters, platformData);
    }

private:
    // The owner is also the QObject parent, which deletes this adaptor, so the pointer needs no
    // check.
    SingleInstance* m_owner;
};

namespace {

const QString applicationInterface = QStringLiteral("org.freedesktop.Application");

// The running instance has another working folder: relative paths become absolute file URLs here.
QString absoluteUrl(const QString& argument) {
    const QUrl url = QUrl::fromUserInput(argument, QDir::currentPath(), QUrl::AssumeLocalFile);
    // Full encoding sends a file named "a b.txt" with %20 for the space.
    return url.toString(QUrl::FullyEncoded);
}

// True when the name is ours afterwards. Without queueing, a taken name fails at once instead of
// falling to us later; without replacement, no later start can take it from us.
bool ownName(QDBusConnection& bus, const QString& name) {
    QDBusConnectionInterface* interface = bus.interface();
    if (!interface)
        return false;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = interface->registerService(
        name, QDBusConnectionInterface::DontQueueService, QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

} // namespace

QString SingleInstance::launchedName() {
    return Identifiers::application + QStringLiteral(".Launched");
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent)
    , m_name(std::move(name)) {
    // The adaptor is a child of this object, which is how ExportAdaptors finds it when claim
    // registers the object.
    new ApplicationAdaptor(this);
}

SingleInstance::~SingleInstance() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Names go first, so that no later start hands its files to an instance on its way out.
    if (m_launched)
        bus.unregisterService(launchedName());
    if (m_registered)
        bus.unregisterService(m_name);
    if (m_exported)
        bus.unregisterObject(objectPath());
}

QString SingleInstance::objectPath() const {
    // "org.a-b.App" becomes "/org/a_b/App"; a hyphen may stand in a bus name but not in an object
    // path.
    QString path = QLatin1Char('/') + m_name;
    path.replace(QLatin1Char('.'), QLatin1Char('/'));
    path.replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

// True means that this process goes on running, with or without the name; false means that another
// owner holds the name.
bool SingleInstance::claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcInstance) << "no session bus; running on our own";
        return true;
    }
    // The object goes up before the name, so a request sent the moment the name appears finds it.
    if (!m_exported)
        m_exported = bus.registerObject(objectPath(), this, QDBusConnection::ExportAdaptors);
    if (!m_exported) {
        qCWarning(lcInstance) << "cannot export" << objectPath();
        return true;
    }
    if (ownName(bus, m_name)) {
        m_registered = true;
        return true;
    }
    // Somebody else owns the name, so this start gives way and withdraws its object; clearing the
    // flag keeps the destructor from doing it again.
    if (bus.interface() && bus.interface()->isServiceRegistered(m_name).value()) {
        bus.unregisterObject(objectPath());
        m_exported = false;
        return false;
    }
    qCWarning(lcInstance) << "cannot own" << m_name << "; running on our own";
    return true;
}

bool SingleInstance::markLaunched() {
    // The second name is taken only by an instance that won the first in claim. Once it is held,
    // further calls return true without asking the bus again.
    if (!m_registered)
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    m_launched = m_launched || ownName(bus, launchedName());
    return m_launched;
}

// True only when the running instance answered the call without an error, so after false the
// request still has to be dealt with by the caller.
bool SingleInstance::handOffToRunningInstance(const QStringList& urls) const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    // Asking the bus first keeps a start from being auto-started into a second instance.
    if (!bus.interface()->isServiceRegistered(m_name).value())
        return false;
    QDBusMessage call;
    if (urls.isEmpty()) {
        call = QDBusMessage::createMethodCall(m_name, objectPath(), applicationInterface,
                                              QStringLiteral("Activate"));
        call << ActivationToken::ofThisStart();
    } else {
        QStringList absolute;
        for (const QString& url : urls)
            absolute << absoluteUrl(url);
        call = QDBusMessage::createMethodCall(m_name, objectPath(), applicationInterface,
                                              QStringLiteral("Open"));
        call << absolute << ActivationToken::ofThisStart();
    }
    // Covers the gap after the check above: if the instance leaves in between, the call fails and
    // the bus starts no new process for it.
    call.setAutoStartService(false);
    // The instance may still be starting; the request waits in its queue until it listens.
    const QDBusMessage reply = bus.call(call, QDBus::Block);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCWarning(lcInstance) << "the running instance did not take the request:" << reply.errorMessage();
        return false;
    }
    return true;
}

} // namespace platform

#include "SingleInstance.moc"
