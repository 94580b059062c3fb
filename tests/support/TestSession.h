#pragma once

#include <QString>
#include <sys/types.h>

/// A private world for one test process: a temporary home with its own XDG folders and
/// a session bus of its own, so that no test touches the user's files, settings or keyring.
/// Made by the test main before any Qt object exists.
class TestSession {
public:
    static TestSession& instance();

    void setUp();
    void tearDown();
    /// Takes over the session of the test process that started this one (a death test's child,
    /// or a helper process that a test starts with BRAXEN_TEST_SHARED_SESSION set): same home,
    /// same bus, and nothing to clean up here.
    void joinParent();
    /// Whether this process should join its parent's session rather than make its own.
    static bool startedByTest(int argc, char** argv);

    /// The temporary home; every XDG folder lies below it.
    QString home() const { return m_home; }
    /// A fresh folder below the home for one test's files.
    QString makeFolder(const QString& name) const;
    /// Where the source tree is, for fixtures.
    static QString sourceDir();
    /// Where the build tree is, for the built programs.
    static QString buildDir();

    /// Starts gnome-keyring-daemon with the Secret Service on this session's bus, unlocked
    /// with the given password. Returns false when it could not be started.
    bool startKeyring(const QByteArray& password = "braxen-test");
    void stopKeyring();
    /// Locks the default collection of the running keyring, as the desktop's lock screen would.
    /// Returns false when there is none to lock.
    bool lockKeyring();
    /// The object path of the running keyring's default collection; empty when there is none.
    static QString defaultKeyring();
    /// Deletes the default collection, as on a desktop whose keyring was never made.
    static bool removeDefaultKeyring();

private:
    QString m_home;
    pid_t m_busPid = -1;
    pid_t m_keyringPid = -1;
    bool m_joined = false;
};
