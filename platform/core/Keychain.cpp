#include "platform/core/Keychain.h"

#include "platform/core/Paths.h"
#include "platform/core/SecretBox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <fcntl.h>
#include <libsecret/secret.h>
#include <memory>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// ---------------------------------------------------------------------------------------------
// The Secret Service

struct GObjectUnref {
    void operator()(gpointer object) const {
        if (object)
            g_object_unref(object);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using Attributes = std::unique_ptr<GHashTable, HashTableUnref>;

struct ItemListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ItemListFree>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

const SecretSchema* schema() {
    static const SecretSchema value = {"com.qn.Braxen.Secret",
                                       SECRET_SCHEMA_NONE,
                                       {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    return &value;
}

Attributes attributes(const QString& service, const QString& account) {
    Attributes table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(service.toUtf8().constData()));
    g_hash_table_insert(table.get(), g_strdup("account"), g_strdup(account.toUtf8().constData()));
    return table;
}

class BoundedCall;

// The calls that wait now, on any thread, and whether the process has stopped waiting for any.
struct Waiting {
    std::mutex mutex;
    std::set<BoundedCall*> calls;
    bool stopped = false;
};

Waiting& waiting() {
    static Waiting calls;
    return calls;
}

bool stoppedWaiting() {
    std::lock_guard lock(waiting().mutex);
    return waiting().stopped;
}

// One call to the Secret Service: its asynchronous steps run on a main context of this thread
// alone, and a timer cancels whatever is still waiting (a prompt nobody answers) at the deadline.
// A step that has not ended a little while after its cancel is left behind: the Secret Service
// library can lose the end of a step cancelled while a prompt opens, and the call must end.
class BoundedCall {
public:
    explicit BoundedCall(std::chrono::milliseconds timeout)
        : m_context(g_main_context_new())
        , m_cancellable(g_cancellable_new()) {
        g_main_context_push_thread_default(m_context);
        m_deadline = attach(g_timeout_source_new(guint(std::max<qint64>(1, timeout.count()))), &cancelHere);
        m_timeoutMs = int(std::max<qint64>(1, timeout.count()));
        std::lock_guard lock(waiting().mutex);
        waiting().calls.insert(this);
        if (waiting().stopped)
            cancelHere(this);
    }
    ~BoundedCall() {
        {
            std::lock_guard lock(waiting().mutex);
            waiting().calls.erase(this);
        }
        m_ending = true;
        for (GSource* source : {m_deadline, m_grace}) {
            if (source) {
                g_source_destroy(source);
                g_source_unref(source);
            }
        }
        releaseStep();
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }
    BoundedCall(const BoundedCall&) = delete;
    BoundedCall& operator=(const BoundedCall&) = delete;

    GCancellable* cancellable() const { return m_cancellable.get(); }
    /// Whether the call was cut short, at its deadline or because the process stopped waiting.
    bool cancelled() const { return g_cancellable_is_cancelled(m_cancellable.get()); }
    int timeoutMs() const { return m_timeoutMs; }

    /// Cancels the call on its own thread, where the library's answer to a cancel (dismissing an
    /// open prompt) must run; a cancel from another thread can leave the step without an end.
    /// Thread-safe.
    void cancelFromAnyThread() {
        GSource* idle = g_idle_source_new();
        g_source_set_callback(idle, &cancelHere, this, nullptr);
        g_source_attach(idle, m_context);
        g_source_unref(idle);
    }

    /// Starts one step with our callback and waits for its result, which stays valid until the
    /// next step; none when the step was left behind after a cancel, which is a failure.
    template <class Start>
    GAsyncResult* run(Start&& start) {
        if (m_abandoned)
            return nullptr;
        releaseStep();
        m_step = new Step;
        start(m_cancellable.get(), &BoundedCall::done, m_step);
        while (!m_step->result && !m_abandoned)
            g_main_context_iteration(m_context, TRUE);
        return m_step->result.get();
    }

private:
    // What one step's callback fills in. It is shared with the callback, which may come after
    // the call has left the step behind, or never.
    struct Step {
        GPtr<GAsyncResult> result;
        int owners = 2;
    };
    static void release(Step* step) {
        if (--step->owners == 0)
            delete step;
    }
    void releaseStep() {
        if (m_step)
            release(std::exchange(m_step, nullptr));
    }
    static void done(GObject*, GAsyncResult* result, gpointer data) {
        auto* step = static_cast<Step*>(data);
        step->result.reset(G_ASYNC_RESULT(g_object_ref(result)));
        release(step);
    }

    GSource* attach(GSource* source, GSourceFunc callback) {
        g_source_set_callback(source, callback, this, nullptr);
        g_source_attach(source, m_context);
        return source;
    }
    static gboolean cancelHere(gpointer self) {
        auto* call = static_cast<BoundedCall*>(self);
        g_cancellable_cancel(call->m_cancellable.get());
        if (!call->m_grace && !call->m_ending)
            call->m_grace = call->attach(g_timeout_source_new(2000), [](gpointer self) -> gboolean {
                static_cast<BoundedCall*>(self)->m_abandoned = true;
                return G_SOURCE_REMOVE;
            });
        return G_SOURCE_REMOVE;
    }

    GMainContext* m_context;
    GPtr<GCancellable> m_cancellable;
    GSource* m_deadline = nullptr;
    GSource* m_grace = nullptr;
    Step* m_step = nullptr;
    bool m_abandoned = false;
    bool m_ending = false;
    int m_timeoutMs = 1;
};

// Whether the session bus has a Secret Service running, or can start one.
bool secretServiceOnBus(BoundedCall& call) {
    GError* rawError = nullptr;
    GPtr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, call.cancellable(), &rawError));
    std::unique_ptr<GError, ErrorFree> error(rawError);
    if (!bus)
        return false;
    // GLib's shared session connection would end the whole process when the bus goes away.
    g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
    const auto ask = [&](const char* method, GVariant* arguments, const char* replyType) {
        GError* callError = nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
            arguments, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, call.timeoutMs(),
            call.cancellable(), &callError);
        if (callError)
            g_error_free(callError);
        return reply;
    };
    constexpr const char* name = "org.freedesktop.secrets";
    if (GVariant* reply = ask("NameHasOwner", g_variant_new("(s)", name), "(b)")) {
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        if (owned)
            return true;
    }
    bool activatable = false;
    if (GVariant* reply = ask("ListActivatableNames", nullptr, "(as)")) {
        GVariantIter* names = nullptr;
        g_variant_get(reply, "(as)", &names);
        const gchar* each = nullptr;
        while (g_variant_iter_next(names, "&s", &each))
            activatable = activatable || g_strcmp0(each, name) == 0;
        g_variant_iter_free(names);
        g_variant_unref(reply);
    }
    return activatable;
}

GPtr<SecretService> openService(BoundedCall& call) {
    GAsyncResult* result = call.run([](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, cancellable, done,
                            data);
    });
    if (!result)
        return {};
    GError* error = nullptr;
    GPtr<SecretService> service(secret_service_open_finish(result, &error));
    if (error)
        g_error_free(error);
    return service;
}

// The matching items; none with `ok` false when the search itself failed.
ItemList search(BoundedCall& call, SecretService* service, GHashTable* attributes, SecretSearchFlags flags,
                bool& ok) {
    GAsyncResult* result = call.run([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        secret_service_search(service, schema(), attributes, flags, cancellable, done, data);
    });
    ok = false;
    if (!result)
        return {};
    GError* error = nullptr;
    ItemList items(secret_service_search_finish(service, result, &error));
    ok = !error;
    if (error)
        g_error_free(error);
    return items;
}

Keychain::Lookup serviceLookup(BoundedCall& call, const GPtr<SecretService>& secrets, const QString& service,
                               const QString& account) {
    const Attributes query = attributes(service, account);
    bool ok = false;
    // Locked items are listed too: an item that stays locked after the unlock prompt is a
    // failed read, not an absent one.
    const ItemList items =
        search(call, secrets.get(), query.get(),
               SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), ok);
    if (!ok)
        return {Keychain::Status::Failed, {}};
    if (!items)
        return {Keychain::Status::NotFound, {}};
    for (GList* each = items.get(); each; each = each->next) {
        auto* item = static_cast<SecretItem*>(each->data);
        if (secret_item_get_locked(item))
            continue;
        if (SecretValue* value = secret_item_get_secret(item)) {
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            Keychain::Lookup found{Keychain::Status::Found, QByteArray(bytes, qsizetype(length))};
            secret_value_unref(value);
            return found;
        }
    }
    return {Keychain::Status::Failed, {}};
}

bool serviceStore(BoundedCall& call, const GPtr<SecretService>& secrets, const QString& service,
                  const QString& account, const QByteArray& secret, const QString& label) {
    const Attributes query = attributes(service, account);
    SecretValue* value = secret_value_new(secret.constData(), gssize(secret.size()), "text/plain");
    const QByteArray title = label.toUtf8();
    GAsyncResult* result = call.run([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        secret_service_store(secrets.get(), schema(), query.get(), SECRET_COLLECTION_DEFAULT,
                             title.constData(), value, cancellable, done, data);
    });
    if (!result) {
        secret_value_unref(value);
        return false;
    }
    GError* error = nullptr;
    const bool stored = secret_service_store_finish(secrets.get(), result, &error);
    secret_value_unref(value);
    if (error)
        g_error_free(error);
    return stored;
}

bool serviceRemove(BoundedCall& call, const GPtr<SecretService>& secrets, const QString& service,
                   const QString& account) {
    const Attributes query = attributes(service, account);
    GAsyncResult* result = call.run([&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        secret_service_clear(secrets.get(), schema(), query.get(), cancellable, done, data);
    });
    if (!result)
        return false;
    GError* error = nullptr;
    secret_service_clear_finish(secrets.get(), result, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    // Clearing passes over locked items silently; only an empty search proves none is left.
    bool ok = false;
    const ItemList left = search(call, secrets.get(), query.get(), SECRET_SEARCH_ALL, ok);
    return ok && !left;
}

// The Secret Service of the session, none when the session has none or it cannot be reached at
// all (a service that is named but fails to start): then the file serves. Once a service has
// answered, its errors, locks and dismissed prompts are failures of its own.
GPtr<SecretService> reachableService(BoundedCall& call) {
    return secretServiceOnBus(call) ? openService(call) : GPtr<SecretService>();
}

// ---------------------------------------------------------------------------------------------
// The file fallback: every item in one file, sealed under a random key kept in a second file.
// Both are readable by the user alone; the sealing keeps secrets out of the items file's bytes.

struct Item {
    QString service;
    QString account;
    QByteArray secret;
};

enum class FileState { Read, Absent, Unreadable, Failed };

class FallbackFile {
public:
    explicit FallbackFile(const QString& folder)
        : m_folder(folder + QStringLiteral("/Keychain")) {}

    /// Whether anything was ever kept here; reads of a missing folder make nothing.
    bool exists() const { return QFileInfo(m_folder).isDir(); }
    /// Makes the private folder for a write.
    bool prepare() const { return !Paths::ensurePrivateFolder(m_folder).isEmpty(); }

    // Holds the folder against other threads and processes for the life of the guard.
    class Guard {
    public:
        explicit Guard(const QString& folder) {
            m_fd = ::open(QFile::encodeName(folder + QStringLiteral("/lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (m_fd >= 0)
                ::flock(m_fd, LOCK_EX);
        }
        ~Guard() {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        std::lock_guard<std::mutex> m_thread{mutex()};
        int m_fd = -1;
    };

    QString folder() const { return m_folder; }

    FileState read(QList<Item>& items) const {
        items.clear();
        QFile sealedFile(itemsPath());
        if (!sealedFile.exists())
            return FileState::Absent;
        if (!sealedFile.open(QIODevice::ReadOnly))
            return FileState::Failed;
        const QByteArray sealed = sealedFile.readAll();
        if (sealedFile.error() != QFileDevice::NoError)
            return FileState::Failed;
        QByteArray key = readKey();
        std::optional<QByteArray> plain = SecretBox::open(key, sealed);
        SecretBox::wipe(key);
        if (!plain)
            return FileState::Unreadable;
        const QJsonDocument document = QJsonDocument::fromJson(*plain);
        SecretBox::wipe(*plain);
        if (!document.isObject())
            return FileState::Unreadable;
        for (const QJsonValue value : document.object().value(QStringLiteral("items")).toArray()) {
            const QJsonObject object = value.toObject();
            items.append(
                {object.value(QStringLiteral("service")).toString(),
                 object.value(QStringLiteral("account")).toString(),
                 QByteArray::fromBase64(object.value(QStringLiteral("secret")).toString().toLatin1())});
        }
        return FileState::Read;
    }

    // Writes the items; an unreadable pair of files is first set aside, never overwritten.
    bool write(const QList<Item>& items, FileState previous) const {
        if (previous == FileState::Unreadable) {
            const QString suffix =
                QStringLiteral(".unreadable-") + QString::number(QDateTime::currentMSecsSinceEpoch());
            QFile::rename(itemsPath(), itemsPath() + suffix);
            if (QFile::exists(keyPath()))
                QFile::rename(keyPath(), keyPath() + suffix);
        }
        QByteArray key = readKey();
        if (key.size() != SecretBox::keySize) {
            if (QFile::exists(itemsPath()))
                return false; // items under a key we cannot read: left as they are
            key = SecretBox::newKey();
            if (key.isEmpty() || !writeAtomically(keyPath(), key))
                return false;
        }
        QJsonArray array;
        for (const Item& item : items)
            array.append(
                QJsonObject{{QStringLiteral("service"), item.service},
                            {QStringLiteral("account"), item.account},
                            {QStringLiteral("secret"), QString::fromLatin1(item.secret.toBase64())}});
        QByteArray plain =
            QJsonDocument(QJsonObject{{QStringLiteral("items"), array}}).toJson(QJsonDocument::Compact);
        const QByteArray sealed = SecretBox::seal(key, plain);
        SecretBox::wipe(plain);
        SecretBox::wipe(key);
        return !sealed.isEmpty() && writeAtomically(itemsPath(), sealed);
    }

private:
    static std::mutex& mutex() {
        static std::mutex value;
        return value;
    }
    QString itemsPath() const { return m_folder + QStringLiteral("/items"); }
    QString keyPath() const { return m_folder + QStringLiteral("/key"); }

    QByteArray readKey() const {
        QFile file(keyPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.read(SecretBox::keySize + 1);
    }

    // A new file that replaces the old one whole, so a crash leaves one or the other.
    static bool writeAtomically(const QString& path, const QByteArray& bytes) {
        QByteArray temporary = QFile::encodeName(path) + ".XXXXXX";
        const int fd = mkostemp(temporary.data(), O_CLOEXEC); // made with mode 0600
        if (fd < 0)
            return false;
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        const bool ok = done == bytes.size() && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok || ::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
            ::unlink(temporary.constData());
            return false;
        }
        return true;
    }

    QString m_folder;
};

Keychain::Lookup fileLookup(const FallbackFile& file, const QString& service, const QString& account) {
    if (!file.exists())
        return {Keychain::Status::NotFound, {}};
    FallbackFile::Guard guard(file.folder());
    QList<Item> items;
    switch (file.read(items)) {
    case FileState::Failed:
        return {Keychain::Status::Failed, {}};
    case FileState::Absent:
    case FileState::Unreadable: // its key is gone for good: the items can never be read again
        return {Keychain::Status::NotFound, {}};
    case FileState::Read:
        break;
    }
    for (const Item& item : items)
        if (item.service == service && item.account == account)
            return {Keychain::Status::Found, item.secret};
    return {Keychain::Status::NotFound, {}};
}

bool fileStore(const FallbackFile& file, const QString& service, const QString& account,
               const QByteArray& secret) {
    if (!file.prepare())
        return false;
    FallbackFile::Guard guard(file.folder());
    QList<Item> items;
    const FileState state = file.read(items);
    if (state == FileState::Failed)
        return false;
    bool replaced = false;
    for (Item& item : items)
        if (item.service == service && item.account == account) {
            item.secret = secret;
            replaced = true;
        }
    if (!replaced)
        items.append({service, account, secret});
    return file.write(items, state);
}

bool fileRemove(const FallbackFile& file, const QString& service, const QString& account) {
    if (!file.exists())
        return true;
    FallbackFile::Guard guard(file.folder());
    QList<Item> items;
    const FileState state = file.read(items);
    if (state == FileState::Absent)
        return true;
    if (state != FileState::Read)
        return false;
    const qsizetype before = items.size();
    items.removeIf([&](const Item& item) { return item.service == service && item.account == account; });
    return items.size() == before || file.write(items, state);
}

} // namespace

Keychain::Keychain()
    : Keychain(Options{}) {}

Keychain::Keychain(Options options)
    : m_options(std::move(options)) {
    if (m_options.fallbackFolder.isEmpty())
        m_options.fallbackFolder = Paths::applicationData();
}

Keychain::Backend Keychain::backend() const {
    BoundedCall call(m_options.timeout);
    return reachableService(call) ? Backend::SecretService : Backend::File;
}

void Keychain::stopWaiting() {
    std::lock_guard lock(waiting().mutex);
    waiting().stopped = true;
    // A call stays listed, and so alive, until it ends, which waits for this lock.
    for (BoundedCall* call : waiting().calls)
        call->cancelFromAnyThread();
}

Keychain::Lookup Keychain::lookup(const QString& service, const QString& account) const {
    if (stoppedWaiting())
        return {};
    const FallbackFile file(m_options.fallbackFolder);
    BoundedCall call(m_options.timeout);
    const GPtr<SecretService> secrets = reachableService(call);
    // A call cut short says nothing of where the item lies: the file is no stand-in then.
    if (call.cancelled())
        return {};
    if (!secrets)
        return fileLookup(file, service, account);
    Lookup found = serviceLookup(call, secrets, service, account);
    // An item kept in the file while the desktop had no Secret Service is still ours.
    if (found.status == Status::NotFound)
        if (Lookup kept = fileLookup(file, service, account); kept.status == Status::Found)
            return kept;
    return found;
}

bool Keychain::store(const QString& service, const QString& account, const QByteArray& secret,
                     const QString& label) const {
    if (stoppedWaiting())
        return false;
    BoundedCall call(m_options.timeout);
    const GPtr<SecretService> secrets = reachableService(call);
    if (call.cancelled())
        return false;
    if (secrets)
        return serviceStore(call, secrets, service, account, secret, label);
    return fileStore(FallbackFile(m_options.fallbackFolder), service, account, secret);
}

bool Keychain::remove(const QString& service, const QString& account) const {
    if (stoppedWaiting())
        return false;
    BoundedCall call(m_options.timeout);
    const FallbackFile file(m_options.fallbackFolder);
    const GPtr<SecretService> secrets = reachableService(call);
    if (call.cancelled())
        return false;
    if (!secrets)
        return fileRemove(file, service, account);
    const bool removed = serviceRemove(call, secrets, service, account);
    return fileRemove(file, service, account) && removed;
}

} // namespace platform
