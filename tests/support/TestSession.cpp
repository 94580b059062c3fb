#include "tests/support/TestSession.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs a program with standard output on a pipe and returns its pid; the read end goes to *out.
pid_t spawn(const std::vector<std::string>& argv, int* out, int* in = nullptr) {
    int outPipe[2] = {-1, -1};
    int inPipe[2] = {-1, -1};
    if (pipe2(outPipe, O_CLOEXEC) != 0)
        return -1;
    if (in && pipe2(inPipe, O_CLOEXEC) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        if (in)
            dup2(inPipe[0], STDIN_FILENO);
        else {
            const int null = open("/dev/null", O_RDONLY);
            dup2(null, STDIN_FILENO);
        }
        if (const int null = open("/dev/null", O_WRONLY); null >= 0)
            dup2(null, STDERR_FILENO);
        setpgid(0, 0);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(outPipe[1]);
    *out = outPipe[0];
    if (in) {
        close(inPipe[0]);
        *in = inPipe[1];
    }
    return pid;
}

std::string readLine(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

void stop(pid_t& pid) {
    if (pid <= 0)
        return;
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

QString TestSession::sourceDir() {
    return QStringLiteral(BRAXEN_SOURCE_DIR);
}

QString TestSession::buildDir() {
    return QStringLiteral(BRAXEN_BUILD_DIR);
}

void TestSession::setUp() {
    char tmpl[] = "/tmp/braxen-test-XXXXXX";
    const char* made = mkdtemp(tmpl);
    if (!made) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_home = QString::fromLocal8Bit(made);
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
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/braxen-test-system-bus");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    qputenv("LANG", "C.UTF-8");
    qputenv("LANGUAGE", "en");
    QStandardPaths::setTestModeEnabled(false);

    const std::string address = "unix:path=" + m_home.toStdString() + "/run/bus";
    int out = -1;
    m_busPid = spawn(
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address, "--print-address=1"},
        &out);
    const std::string printed = m_busPid > 0 ? readLine(out) : std::string();
    if (out >= 0)
        close(out);
    if (printed.empty()) {
        std::fprintf(stderr, "test session: dbus-daemon did not start\n");
        std::abort();
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(printed));
}

bool TestSession::startKeyring(const QByteArray& password) {
    stopKeyring();
    int out = -1;
    int in = -1;
    m_keyringPid =
        spawn({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, &out, &in);
    if (m_keyringPid <= 0)
        return false;
    const QByteArray line = password + '\n';
    if (write(in, line.constData(), line.size()) != line.size()) {
        close(in);
        close(out);
        return false;
    }
    close(in);
    // The daemon prints its environment once it owns its bus name.
    const std::string first = readLine(out);
    close(out);
    return !first.empty();
}

void TestSession::stopKeyring() {
    stop(m_keyringPid);
}

QString TestSession::makeFolder(const QString& name) const {
    QString path = m_home + QStringLiteral("/work/") + name;
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = m_home + QStringLiteral("/work/") + name + QString::number(n);
    QDir().mkpath(path);
    return path;
}

void TestSession::tearDown() {
    stopKeyring();
    stop(m_busPid);
    if (!m_home.isEmpty() && qEnvironmentVariableIsEmpty("BRAXEN_KEEP_TEST_HOME")) {
        // Tests may leave read-only folders behind on purpose.
        std::system(("chmod -R u+rwx '" + m_home.toStdString() + "' 2>/dev/null").c_str());
        QDir(m_home).removeRecursively();
    }
}
