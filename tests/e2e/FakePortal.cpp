// A stand-in for the desktop portal's settings on the session bus, answering only the colour
// scheme: braxen-fake-portal 1 prefers dark, 2 light. For looking at the dark appearance.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

class PortalSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit PortalSettings(uint scheme)
        : m_scheme(scheme) {}

public Q_SLOTS:
    QDBusVariant Read(const QString& space, const QString& key) {
        if (space == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(m_scheme)));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
    }

private:
    uint m_scheme;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    PortalSettings settings(argc > 1 ? QString::fromLatin1(argv[1]).toUInt() : 1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &settings,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;
    return app.exec();
}

#include "FakePortal.moc"
