/*
 * Checks the storage of secrets against a real keyring and against the files that serve when there
 * is none. Whether a test calls startKeyring before it makes a Keychain decides which backend it
 * gets, so that order matters. Items are addressed by service and account, and a lookup tells
 * Found, NotFound and Failed apart. Several tests also look straight into the fallback folder,
 * because lookup results alone do not show which files exist, who may read them or what they
 * contain.
 */
#include "platform/core/Keychain.h"

#include "platform/core/Paths.h"
#include "tests/support/TestSession.h"

#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

const QString service = QStringLiteral("com.qn.Braxen");

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fallbackFolder() {
    return Paths::applicationData() + QStringLiteral("/Keychain");
}

} // namespace

TEST(Keychain, SecretServiceStoresLooksUpReplacesAndRemoves) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    const Keychain keychain;
    EXPECT_EQ(keychain.backend(), Keychain::Backend::SecretService);
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).status, Keychain::Status::NotFound);

    // The bytes c3 a9 are one accented letter in UTF-8, so the secret is not plain ASCII. The
    // literal is split after them because a hex escape takes in all hex digits that follow, and
    // the c of "cret" would become part of it.
    ASSERT_TRUE(keychain.store(service, QStringLiteral("Example"),
                               "first s\xc3\xa9"
                               "cret",
                               QStringLiteral("Example")));
    ASSERT_TRUE(keychain.store(service, QStringLiteral("Other"), "other", QStringLiteral("Other")));
    // The same service and account as the first store, so this replaces that item instead of
    // adding a second one.
    ASSERT_TRUE(keychain.store(service, QStringLiteral("Example"), "second", QStringLiteral("Example")));
    const Keychain::Lookup found = keychain.lookup(service, QStringLiteral("Example"));
    EXPECT_EQ(found.status, Keychain::Status::Found);
    EXPECT_EQ(found.secret, QByteArray("second"));
    // The account alone does not identify an item: the same account under another service is not
    // found.
    EXPECT_EQ(keychain.lookup(QStringLiteral("com.qn.Other"), QStringLiteral("Example")).status,
              Keychain::Status::NotFound);

    EXPECT_TRUE(keychain.remove(service, QStringLiteral("Example")));
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).status, Keychain::Status::NotFound);
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Other")).secret, QByteArray("other"));
    EXPECT_FALSE(QFileInfo::exists(fallbackFolder()))
        << "the file fallback must stay unused beside a keyring";
}

TEST(Keychain, LockedKeyringIsAFailedReadNotAnAbsentItem) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    // The wait is cut to three seconds, since the lookup below may run until its timeout.
    const Keychain keychain(Keychain::Options{{}, 3s});
    ASSERT_TRUE(keychain.store(service, QStringLiteral("Example"), "secret", QStringLiteral("Example")));
    ASSERT_TRUE(TestSession::instance().lockKeyring());

    // Nobody answers the unlock prompt here, so it fails or runs into the timeout.
    const Keychain::Lookup locked = keychain.lookup(service, QStringLiteral("Example"));
    // Failed must stay distinct from NotFound, or a caller would take a locked secret for one that
    // was never stored and might write over it.
    EXPECT_EQ(locked.status, Keychain::Status::Failed);
    EXPECT_TRUE(locked.secret.isEmpty());
    EXPECT_FALSE(keychain.remove(service, QStringLiteral("Example"))) << "a locked item is still there";
    EXPECT_FALSE(QFileInfo::exists(fallbackFolder()));
}

TEST(Keychain, WithoutSecretServiceItemsAreSealedInPrivateFiles) {
    // No keyring has been started in this test, which is what selects the file backend.
    const Keychain keychain;
    ASSERT_EQ(keychain.backend(), Keychain::Backend::File);
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).status, Keychain::Status::NotFound);
    EXPECT_FALSE(QFileInfo::exists(fallbackFolder())) << "a read makes no files";

    const QByteArray secret = "plainly-findable-secret";
    ASSERT_TRUE(keychain.store(service, QStringLiteral("Example"), secret, QStringLiteral("Example")));
    ASSERT_TRUE(keychain.store(service, QStringLiteral("Other"), "other", QStringLiteral("Other")));
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).secret, secret);
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Other")).secret, QByteArray("other"));

    // In QFileDevice::Permissions the mask 0x0077 covers read, write and execute for group and
    // others, so an empty result means that the owner alone has access.
    EXPECT_EQ(QFileInfo(fallbackFolder()).permissions() & 0x0077, QFileDevice::Permissions());
    const QStringList files = QDir(fallbackFolder()).entryList(QDir::Files);
    EXPECT_TRUE(files.contains(QStringLiteral("items")));
    for (const QString& name : files) {
        const QString path = fallbackFolder() + QLatin1Char('/') + name;
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, QFileDevice::Permissions()) << name.toStdString();
        EXPECT_FALSE(contents(path).contains(secret)) << name.toStdString();
        // The Base64 form is searched for too, so a secret that was merely encoded would not pass
        // as sealed.
        EXPECT_FALSE(contents(path).contains(secret.toBase64())) << name.toStdString();
    }

    EXPECT_TRUE(keychain.remove(service, QStringLiteral("Example")));
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).status, Keychain::Status::NotFound);
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Other")).secret, QByteArray("other"));
}

TEST(Keychain, ASecretServiceThatCannotStartLeavesTheFileToServe) {
    QFile serviceFile(TestSession::instance().home() +
                      QStringLiteral("/run/dbus-services/org.freedesktop.secrets.service"));
    ASSERT_TRUE(serviceFile.open(QIODevice::WriteOnly));
    // The bus can now offer the service by name, but /bin/false exits at once, so any attempt to
    // start it fails.
    serviceFile.write("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/false\n");
    serviceFile.close();
    QDBusInterface bus(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"));
    // The bus daemon has to reload its configuration to take up the new service file. The list of
    // activatable names then proves that it did; otherwise this test would merely repeat the case
    // of no service at all.
    ASSERT_EQ(bus.call(QStringLiteral("ReloadConfig")).type(), QDBusMessage::ReplyMessage);
    const QDBusReply<QStringList> activatable = bus.call(QStringLiteral("ListActivatableNames"));
    ASSERT_TRUE(activatable.value().contains(QStringLiteral("org.freedesktop.secrets")));

    const Keychain keychain;
    EXPECT_EQ(keychain.backend(), Keychain::Backend::File);
    ASSERT_TRUE(keychain.store(QStringLiteral("com.qn.Braxen"), QStringLiteral("Example"), "secret",
                               QStringLiteral("Example")));
    EXPECT_EQ(keychain.lookup(QStringLiteral("com.qn.Braxen"), QStringLiteral("Example")).secret,
              QByteArray("secret"));
    EXPECT_TRUE(QFileInfo::exists(fallbackFolder() + QStringLiteral("/items")));
}

TEST(Keychain, UnreadableFallbackIsSetAsideNotOverwritten) {
    const Keychain keychain;
    ASSERT_TRUE(keychain.store(service, QStringLiteral("Example"), "secret", QStringLiteral("Example")));
    QFile key(fallbackFolder() + QStringLiteral("/key"));
    ASSERT_TRUE(key.open(QIODevice::WriteOnly));
    // Another key of 32 bytes takes the place of the real one, so the stored items can no longer
    // be opened although their file is intact.
    key.write(QByteArray(32, 'x'));
    key.close();
    // Read before the next store, which moves this file aside and starts a new one; the copy is
    // compared with the moved file at the end.
    const QByteArray unreadable = contents(fallbackFolder() + QStringLiteral("/items"));

    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).status, Keychain::Status::NotFound);
    ASSERT_TRUE(keychain.store(service, QStringLiteral("Example"), "new", QStringLiteral("Example")));
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).secret, QByteArray("new"));
    const QStringList aside = QDir(fallbackFolder()).entryList({QStringLiteral("items.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contents(fallbackFolder() + QLatin1Char('/') + aside.first()), unreadable);
}

TEST(Keychain, ItemsKeptInTheFileAreFoundOnceAKeyringAppears) {
    // Stored through a temporary Keychain before any keyring runs, so the item ends up in the
    // file.
    ASSERT_TRUE(Keychain().store(service, QStringLiteral("Example"), "kept", QStringLiteral("Example")));
    ASSERT_TRUE(TestSession::instance().startKeyring());
    const Keychain keychain;
    ASSERT_EQ(keychain.backend(), Keychain::Backend::SecretService);
    // The secret service has no such item, so this result shows that the lookup goes on to the
    // file.
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).secret, QByteArray("kept"));
    // Removal has to reach the copy in the file as well, or the next lookup would find it there
    // again.
    EXPECT_TRUE(keychain.remove(service, QStringLiteral("Example")));
    EXPECT_EQ(keychain.lookup(service, QStringLiteral("Example")).status, Keychain::Status::NotFound);
}
