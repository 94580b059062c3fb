#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

class ApplicationAdaptor;

/// The application's presence on the session bus: one instance per user session. The first start
/// owns the application's name and takes requests by org.freedesktop.Application; a later start
/// hands its files to it and ends. Without a session bus every start is an instance of its own.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    /// The name owned once launching has finished; callers that need a ready instance look for it.
    static QString launchedName();

    /// `name` is the application's bus name; its object lies at the path made from it.
    explicit SingleInstance(QString name, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// Tries to become the instance: owns the name and exports the application object. Returns
    /// false only when another process owns the name; with no bus this start is on its own and
    /// true is returned.
    bool claim();
    /// Whether claim() made this process the owner of the name on a bus.
    bool isRegistered() const { return m_registered; }

    /// Owns the "launched" name: the instance is ready for requests.
    bool markLaunched();

    /// Hands files or addresses (paths are taken against the working folder) to the instance that
    /// owns the name, or asks it to come forward when there are none. True when it took them.
    bool handOffToRunningInstance(const QStringList& urls) const;

    QString name() const { return m_name; }
    QString objectPath() const;

Q_SIGNALS:
    /// The instance was asked to come forward (a start without files, a click on its entry).
    void activated(const QVariantMap& platformData);
    /// Files or addresses arrived, as absolute URL strings.
    void openRequested(const QStringList& urls, const QVariantMap& platformData);
    void actionActivated(const QString& action, const QVariantList& parameters,
                         const QVariantMap& platformData);

private:
    friend class ApplicationAdaptor;
    QString m_name;
    bool m_registered = false;
    bool m_exported = false;
    bool m_launched = false;
};

} // namespace platform
