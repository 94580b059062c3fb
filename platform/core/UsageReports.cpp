/*
 * Appends usage events as JSON lines to a local file and notes fatal signals. start() writes the
 * first event, opens a descriptor for the crash handler and installs that handler; event() does
 * nothing before then. One mutex covers the started flag and the file writing, while the handler
 * works without it.
 */
#include "platform/core/UsageReports.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace platform::UsageReports {
namespace {

std::mutex mutex;
bool started = false;

// The crash handler may only call async-signal-safe functions, so its file descriptor and
// the previous handlers are ready before any signal can come.
int crashFd = -1;
constexpr std::array fatalSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, fatalSignals.size()> previous{};

// Takes no lock and allocates nothing, since the crash may have struck inside either. The line is
// put together by hand and has no time, unlike those from stamped().
void onFatalSignal(int signal) {
    if (crashFd >= 0) {
        char line[64] = "{\"event\":\"Crash\",\"signal\":";
        std::size_t length = std::strlen(line);
        char digits[8];
        int count = 0;
        // Division yields the lowest digit first, so the digits are stored backwards and copied
        // out in reverse.
        for (int value = signal; value > 0 && count < 7; value /= 10)
            digits[count++] = char('0' + value % 10);
        while (count > 0 && length < sizeof(line) - 3)
            line[length++] = digits[--count];
        line[length++] = '}';
        line[length++] = '\n';
        [[maybe_unused]] const ssize_t written = ::write(crashFd, line, length);
    }
    // Hand the signal to whoever had it before (a sanitizer, or the default action).
    for (std::size_t i = 0; i < fatalSignals.size(); ++i) {
        if (fatalSignals[i] == signal) {
            sigaction(signal, &previous[i], nullptr);
            break;
        }
    }
    // The signal is normally blocked while its handler runs, so this one waits for the return and
    // then meets the action restored above.
    raise(signal);
}

// Call with the mutex held. Near the limit of 262144 bytes, a file of 262100 and a line of 100
// make 262200, so the file is rewritten from its second half. The cut may fall inside a line,
// hence everything up to the next line break goes too.
void appendLocked(const QJsonObject& object) {
    const QString path = filePath();
    QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    line.append('\n');
    QFile file(path);
    if (file.size() + line.size() > maximumSize && file.open(QIODevice::ReadOnly)) {
        QByteArray kept = file.readAll();
        file.close();
        kept = kept.mid(kept.size() / 2);
        const qsizetype firstBreak = kept.indexOf('\n');
        kept = firstBreak < 0 ? QByteArray() : kept.mid(firstBreak + 1);
        kept.append(line);
        (void)AtomicFile::replace(path, kept);
        return;
    }
    if (file.open(QIODevice::Append | QIODevice::WriteOnly))
        file.write(line);
}

QJsonObject stamped(const QString& name) {
    QJsonObject object;
    object.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    object.insert(QStringLiteral("event"), name);
    return object;
}

} // namespace

QString filePath() {
    return Paths::caches() + QStringLiteral("/usage.jsonl");
}

void start(const QString& userId, const QString& country) {
    std::lock_guard lock(mutex);
    if (started)
        return;
    started = true;
    QJsonObject object = stamped(QStringLiteral("Start"));
    object.insert(QStringLiteral("user"), userId);
    object.insert(QStringLiteral("country"), country);
    appendLocked(object);

    // The append above has created the file, so no O_CREAT is needed here. If the open fails, the
    // handler skips its line and still passes the signal on.
    crashFd = ::open(QFile::encodeName(filePath()).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    for (std::size_t i = 0; i < fatalSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(fatalSignals[i], &action, &previous[i]);
    }
}

bool isStarted() {
    std::lock_guard lock(mutex);
    return started;
}

void event(const QString& name) {
    event(name, {});
}

void event(const QString& name, const QVariantMap& properties) {
    std::lock_guard lock(mutex);
    if (!started)
        return;
    // Properties go under a key of their own and cannot overwrite the time or the event name.
    QJsonObject object = stamped(name);
    if (!properties.isEmpty())
        object.insert(QStringLiteral("properties"), QJsonObject::fromVariantMap(properties));
    appendLocked(object);
}

} // namespace platform::UsageReports
