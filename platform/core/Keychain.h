#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>

namespace platform {

/// Small secrets of the user, each found by a service and an account: in the desktop's Secret
/// Service when the session has one, else sealed in a private file of our own. A keyring that
/// is locked, or whose unlock prompt is dismissed, makes a failed read, never an absent item, so
/// that no caller takes it as a reason to make a new secret over an existing one.
///
/// Every call is synchronous and bounded by the timeout; it may wait for an unlock prompt, so
/// callers that must not block run it off the main thread.
class Keychain {
public:
    enum class Status { Found, NotFound, Failed };
    struct Lookup {
        Status status = Status::Failed;
        QByteArray secret;
    };
    enum class Backend { SecretService, File };

    struct Options {
        /// Where the file fallback keeps its key and items; empty means our application data folder.
        QString fallbackFolder;
        /// The bound of one call, an unlock prompt included.
        std::chrono::milliseconds timeout{30000};
    };

    Keychain();
    explicit Keychain(Options options);

    /// Which store the calls go to now: the Secret Service whenever the session bus has (or can
    /// start) one.
    Backend backend() const;

    Lookup lookup(const QString& service, const QString& account) const;
    /// Adds the item or replaces its secret. False when nothing could be written.
    bool store(const QString& service, const QString& account, const QByteArray& secret,
               const QString& label) const;
    /// True when no such item is left.
    bool remove(const QString& service, const QString& account) const;

    /// Ends every call that waits, a prompt among them, as a failure, and fails every later call
    /// at once: for a process that quits, which must not wait for a prompt nobody answers.
    static void stopWaiting();

private:
    Options m_options;
};

} // namespace platform
