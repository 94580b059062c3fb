/*
 * Gives a test process its private home, session bus and, on request, keyring, and takes them down
 * again. setUp() first points the environment at a new temporary home, then starts a bus daemon
 * there and publishes its address, so it has to run before anything connects to the session bus.
 * The daemons are child processes whose pids the session keeps, with -1 for none. The keyring
 * calls need that bus, and tearDown() stops the daemons before it deletes the home they use.
 */
#include "tests/support/TestSession.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program and returns its pid. With `out`, its standard output goes to a pipe whose read
// end is put there, else to /dev/null; with `in`, its standard input comes from a pipe likewise.
pid_t spawn(const std::vector<std::string>& argv, int* out, int* in = nullptr) {
    int outPipe[2] = {-1, -1};
    int inPipe[2] = {-1, -1};
    if (out && pipe2(outPipe, O_CLOEXEC) != 0)
        return -1;
    if (in && pipe2(inPipe, O_CLOEXEC) != 0)
        return -1;
    // Taken before the fork so that the child can tell whether this process is still its parent.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        if (out)
            dup2(outPipe[1], STDOUT_FILENO);
        else if (const int null = open("/dev/null", O_WRONLY); null >= 0)
            dup2(null, STDOUT_FILENO);
        if (in)
            dup2(inPipe[0], STDIN_FILENO);
        else {
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
        }
        if (const int null = open("/dev/null", O_WRONLY); null >= 0)
            dup2(null, STDERR_FILENO);
        // A process group of its own lets stop() signal the daemon together with whatever it
        // started in that group.
        setpgid(0, 0);
        // A test that crashes never reaches its tear-down; its daemons go with it all the same.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl() took effect, the death signal would never come; a
        // changed parent pid shows that case.
        if (getppid() != parent)
            _exit(1);
        // A daemon must hold none of the test's descriptors, or a reader of one (a death test's
        // status pipe) waits for the daemon instead of the test.
        close_range(3, ~0U, 0);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // execvp() finds the end of the arguments by this null entry.
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when the program could not be run. The caller still got a valid pid and
        // learns of it through the end of the pipe or waitpid(). _exit() skips the exit handlers
        // copied from the test process.
        _exit(127);
    }
    if (out) {
        // With the parent's copy of the write end open, a reader would never see the end of file
        // when the child exits, and readLine() would hang.
        close(outPipe[1]);
        *out = outPipe[0];
    }
    if (in) {
        close(inPipe[0]);
        *in = inPipe[1];
    }
    return pid;
}

// Reads byte by byte up to the newline, which is dropped. End of file or an error ends it too, so
// a daemon that dies without printing gives an empty string.
std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

// Waits until the process is gone, so it leaves no zombie, then resets the pid; a second call does
// nothing.
void stop(pid_t& pid) {
    if (pid <= 0)
        return;
    // A negative pid addresses the group. The second kill reaches the process itself even if it
    // has not yet made its group.
    kill(-pid, SIGTERM);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
}

} // namespace

TestSession& TestSession::instance() {
    static TestSession session;
    return session;
}

// The value is compiled in; the environment variable of the same name is set from it in setUp().
QString TestSession::sourceDir() {
    return QStringLiteral(BRAXEN_SOURCE_DIR);
}

QString TestSession::buildDir() {
    return QStringLiteral(BRAXEN_BUILD_DIR);
}

void TestSession::setUp() {
    // mkdtemp() writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/braxen-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_home = QString::fromLocal8Bit(made);
    // Makes the folder, open to its owner only, before naming it in the environment. An empty sub
    // stands for the home itself.
    const auto set = [this](const char* name, const QString& sub) {
        const QString path = sub.isEmpty() ? m_home : m_home + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, path.toLocal8Bit());
    };
    set("HOME", {});
    set("XDG_CONFIG_HOME", QStringLiteral(".config"));
    set("XDG_DATA_HOME", QStringLiteral(".local/share"));
    set("XDG_CACHE_HOME", QStringLiteral(".cache"));
    set("XDG_STATE_HOME", QStringLiteral(".local/state"));
    set("XDG_RUNTIME_DIR", QStringLiteral("run"));
    QDir().mkpath(m_home + QStringLiteral("/Downloads"));
    // No desktop of the user's may leak in.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                             "DBUS_SYSTEM_BUS_ADDRESS", "SESSION_MANAGER"})
        qunsetenv(name);
    // Left unset, the variable would make clients fall back to the machine's real system bus; a
    // socket that does not exist makes them fail instead.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/braxen-test-system-bus");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Scripts that tests run find fixtures and built programs through these.
    qputenv("BRAXEN_SOURCE_DIR", sourceDir().toLocal8Bit());
    qputenv("BRAXEN_BUILD_DIR", buildDir().toLocal8Bit());
    qputenv("LC_ALL", "C.UTF-8");
    // Commands that tests run through a shell find the fixtures by this name.
    qputenv("BRAXEN_SOURCE_DIR", QFile::encodeName(sourceDir()));
    qputenv("LANG", "C.UTF-8");
    qputenv("LANGUAGE", "en");
    QStandardPaths::setTestModeEnabled(false);

    // The bus activates only what a test puts into its own service folder: the system's session
    // services (a keyring among them) would otherwise start on demand and outlive the test.
    const QString services = m_home + QStringLiteral("/run/dbus-services");
    QDir().mkpath(services);
    const QString config = m_home + QStringLiteral("/run/session-bus.conf");
    {
        // The inner scope closes the file, and so flushes it, before the daemon reads it.
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "test session: cannot write the bus configuration\n");
            std::abort();
        }
        file.write(QStringLiteral(
                       "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                       "<busconfig>\n"
                       "  <type>session</type>\n"
                       "  <listen>unix:path=%1/run/bus</listen>\n"
                       "  <auth>EXTERNAL</auth>\n"
                       "  <servicedir>%2</servicedir>\n"
                       "  <policy context=\"default\">\n"
                       "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                       "    <allow eavesdrop=\"true\"/>\n"
                       "    <allow own=\"*\"/>\n"
                       "  </policy>\n"
                       "</busconfig>\n")
                       .arg(m_home, services)
                       .toUtf8());
    }
    int out = -1;
    // Without forking, the daemon keeps the pid that spawn() returned, the one stop() needs. Its
    // address goes to descriptor 1, the pipe read below.
    m_busPid = spawn({"dbus-daemon", "--config-file=" + config.toStdString(), "--nofork", "--nopidfile",
                      "--print-address=1"},
                     &out);
    // Waiting for the address also waits for the daemon to be up.
    const std::string printed = m_busPid > 0 ? readLine(out) : std::string();
    if (out >= 0)
        close(out);
    if (printed.empty()) {
        std::fprintf(stderr, "test session: dbus-daemon did not start\n");
        std::abort();
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(printed));
}

// Any keyring started earlier is stopped first. The password goes through the daemon's standard
// input, then the bus is polled until the service's name appears.
bool TestSession::startKeyring(const QByteArray& password) {
    stopKeyring();
    int in = -1;
    m_keyringPid =
        spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, nullptr, &in);
    if (m_keyringPid <= 0)
        return false;
    const QByteArray line = password + '\n';
    const bool written = write(in, line.constData(), line.size()) == line.size();
    // Closing the pipe gives the daemon the end of its input.
    close(in);
    if (!written) {
        stopKeyring();
        return false;
    }
    // With only the secrets component the daemon prints nothing, so readiness is its bus name.
    QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                        QStringLiteral("braxen-test-keyring-probe"));
    bool ready = false;
    // At most 200 tries with 50 ms between them, about 10 seconds of sleep.
    for (int attempt = 0; attempt < 200 && !ready; ++attempt) {
        int status = 0;
        // WNOHANG returns 0 while the daemon runs. Once it returns the pid, the process is reaped
        // and the number may be reused, so it is forgotten here and stopKeyring() signals nobody.
        if (waitpid(m_keyringPid, &status, WNOHANG) == m_keyringPid) {
            m_keyringPid = -1;
            break;
        }
        // The connection is checked first because interface() is null on one that is not
        // connected.
        ready = bus.isConnected() &&
                bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
        if (!ready)
            usleep(50 * 1000);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("braxen-test-keyring-probe"));
    if (!ready)
        stopKeyring();
    return ready;
}

namespace {

// Plain method calls: an interface object would introspect the service and leave the meta
// objects it makes behind once the test's bus goes away.
QDBusMessage callSecretService(const QString& path, const QString& interface, const QString& method,
                               const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path, interface, method);
    call.setArguments(arguments);
    // Blocks until the reply or a timeout; a failure comes back as an error message, which the
    // callers test for.
    return QDBusConnection::sessionBus().call(call);
}

} // namespace

QString TestSession::defaultKeyring() {
    const QDBusReply<QDBusObjectPath> alias = callSecretService(
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    // The service answers with the path "/" when no collection has the alias.
    if (!alias.isValid() || alias.value().path() == QLatin1String("/"))
        return {};
    return alias.value().path();
}

bool TestSession::lockKeyring() {
    const QString collection = defaultKeyring();
    if (collection.isEmpty())
        return false;
    // The paths go as a typed list wrapped in a variant, so that QtDBus sends an array of object
    // paths.
    const QDBusMessage reply = callSecretService(
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"),
        QStringLiteral("Lock"), {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(collection)})});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool TestSession::removeDefaultKeyring() {
    const QString collection = defaultKeyring();
    if (collection.isEmpty())
        return false;
    const QDBusMessage reply = callSecretService(
        collection, QStringLiteral("org.freedesktop.Secret.Collection"), QStringLiteral("Delete"));
    // The alias is read again after the call: true needs both a reply without error and no default
    // collection left.
    return reply.type() == QDBusMessage::ReplyMessage && defaultKeyring().isEmpty();
}

void TestSession::stopKeyring() {
    stop(m_keyringPid);
}

// The first free name wins: for "data" it tries work/data, then work/data2, then work/data3.
QString TestSession::makeFolder(const QString& name) const {
    QString path = m_home + QStringLiteral("/work/") + name;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = m_home + QStringLiteral("/work/") + name + QString::number(n);
    QDir().mkpath(path);
    return path;
}

// Compares only the flag's 31 characters, since a value follows it. It has to see the arguments
// before InitGoogleTest() removes the flags it knows.
bool TestSession::startedByTest(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0)
            return true;
    return !qEnvironmentVariableIsEmpty("BRAXEN_TEST_SHARED_SESSION");
}

// The parent's setUp() exported HOME and the bus address, and a child inherits both. The pids stay
// -1 here, and the joined mark makes tearDown() leave the parent's daemons and files alone.
void TestSession::joinParent() {
    m_home = QString::fromLocal8Bit(qgetenv("HOME"));
    m_joined = true;
}

void TestSession::tearDown() {
    if (m_joined)
        return;
    // The keyring is a client of the bus, so it goes first.
    stopKeyring();
    stop(m_busPid);
    // An empty path would make QDir mean the working directory, so the check keeps a session
    // without a home from deleting that. A non-empty BRAXEN_KEEP_TEST_HOME leaves the home for
    // inspection.
    if (!m_home.isEmpty() && qEnvironmentVariableIsEmpty("BRAXEN_KEEP_TEST_HOME")) {
        // Tests may leave read-only folders behind on purpose.
        std::system(("chmod -R u+rwx '" + m_home.toStdString() + "' 2>/dev/null").c_str());
        QDir(m_home).removeRecursively();
    }
}
