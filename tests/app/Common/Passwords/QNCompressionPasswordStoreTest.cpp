/*
 * Checks how a saved compression password moves from an old settings value into the keychain, and
 * how later saves replace or clear it. The parameterised fixture runs the ordinary path over both
 * keychain backends, while the plain tests make the keychain refuse or stay locked. The settings
 * entry and the keychain item are read separately from the store, so a test can tell where the
 * password lies and not just that it loads. The rule throughout is that the settings value goes
 * away only once the keychain holds the password.
 */
#include "app/Common/Passwords/QNCompressionPasswordStore.h"

#include "app/Common/Settings/QNDefaults.h"
#include "platform/core/Identifiers.h"
#include "platform/core/Keychain.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "tests/app/Common/Passwords/PasswordTestSupport.h"
#include "tests/support/TestSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using platform::Keychain;

namespace {

const QString key = QNCompressionPasswordStore::legacyDefaultsKey;

// Asks the keychain directly instead of through the store, whose load() can also answer from the
// old settings value.
Keychain::Lookup item(const Keychain& keychain) {
    return keychain.lookup(platform::Identifiers::application, QNCompressionPasswordStore::account);
}

// Reads the raw file, so text that is still on disk shows up even when the settings object no
// longer reports the key.
QByteArray settingsFileBytes() {
    QFile file(platform::UserDefaults::standard().path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A keychain whose every write fails: no Secret Service, and its file cannot be made.
std::shared_ptr<const Keychain> unwritableKeychain() {
    // An ordinary file stands where the keychain is told to keep its own, and nothing can be
    // created beneath a file.
    const QString blocker = TestSession::instance().home() + QStringLiteral("/not-a-folder");
    passwordtests::writeFile(blocker, "x");
    return std::make_shared<const Keychain>(Keychain::Options{blocker, 3s});
}

} // namespace

// Runs with a real keyring on the session bus (true) and with none, where the keychain falls
// back to its sealed file (false).
class CompressionPassword : public ::testing::TestWithParam<bool> {
protected:
    // The fixture's members are constructed before SetUp runs, so the keychain object exists
    // before the keyring is started. The assertion on the backend makes sure that the test really
    // runs over the one its parameter names.
    void SetUp() override {
        if (GetParam()) {
            ASSERT_TRUE(TestSession::instance().startKeyring());
        }
        ASSERT_EQ(keychain->backend(),
                  GetParam() ? Keychain::Backend::SecretService : Keychain::Backend::File);
    }
    std::shared_ptr<const Keychain> keychain = std::make_shared<const Keychain>();
    // Declared after the keychain because members are initialised in order and this one is built
    // from it.
    QNCompressionPasswordStore store{keychain};
};

TEST_P(CompressionPassword, LegacyValueMovesIntoTheKeychainThenSavesReplaceAndClearIt) {
    // Two letters lie outside ASCII, so the 11 characters become 13 bytes in UTF-8, the form in
    // which the item is compared below.
    const QString password = QStringLiteral("l\u00e9gacy-p\u00e4ss");
    QNDefaults::set(password, key);

    EXPECT_EQ(store.load(), password);
    EXPECT_EQ(item(*keychain).secret, password.toUtf8());
    EXPECT_FALSE(QNDefaults::object(key).isValid());
    EXPECT_FALSE(settingsFileBytes().contains(password.toUtf8()));
    EXPECT_EQ(store.load(), password) << "the second load reads the item";

    store.save(QStringLiteral("second"));
    // A second store object reads the value back, which shows that it comes from the keychain and
    // not from a member of the first.
    EXPECT_EQ(QNCompressionPasswordStore(keychain).load(), QStringLiteral("second"));
    EXPECT_FALSE(settingsFileBytes().contains("second"));

    // A value an old version wrote again beside the item is dropped by the next save.
    QNDefaults::set(QStringLiteral("stale"), key);
    store.save(QStringLiteral("third"));
    EXPECT_FALSE(QNDefaults::object(key).isValid());
    EXPECT_EQ(store.load(), QStringLiteral("third"));

    // Saving a null string deletes the item instead of storing an empty secret.
    store.save(QString());
    EXPECT_EQ(item(*keychain).status, Keychain::Status::NotFound);
    EXPECT_EQ(store.load(), QString());
}

TEST_P(CompressionPassword, LegacyValuesThatAreNoPassword) {
    const struct {
        const char* what;
        QVariant legacy;
        bool removed;
    } cases[] = {
        {"nothing stored", QVariant(), true},
        {"an empty string", QString(), true},
        // Not the setting's kind: neither a password nor ours to remove.
        {"a number", 1234, false},
    };
    for (const auto& c : cases) {
        QNDefaults::set(c.legacy, key);
        // Loading has a side effect: it removes the empty string but leaves the number 1234 where
        // it is, and returns an empty password for both.
        EXPECT_EQ(store.load(), QString()) << c.what;
        EXPECT_EQ(!QNDefaults::object(key).isValid(), c.removed) << c.what;
        EXPECT_EQ(item(*keychain).status, Keychain::Status::NotFound) << c.what << ": no item is made";
    }
}

// The generator turns the parameter into a readable suffix, as in
// Backends/CompressionPassword.LegacyValuesThatAreNoPassword/Keyring.
INSTANTIATE_TEST_SUITE_P(Backends, CompressionPassword, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Keyring" : "NoKeyring"; });

TEST(CompressionPasswordFailures, AFailedWriteKeepsTheLegacyValueUntilAWriteSucceeds) {
    QNDefaults::set(QStringLiteral("only-copy"), key);
    const QNCompressionPasswordStore failing(unwritableKeychain());
    EXPECT_EQ(failing.load(), QStringLiteral("only-copy"));
    EXPECT_EQ(QNDefaults::object(key).toString(), QStringLiteral("only-copy"));

    // A new password the keychain refuses leaves the previous one in place.
    failing.save(QStringLiteral("refused"));
    EXPECT_EQ(failing.load(), QStringLiteral("only-copy"));

    const auto keychain = std::make_shared<const Keychain>();
    // The first load over a keychain that can be written completes the move which failed above:
    // the item appears and the settings value goes.
    EXPECT_EQ(QNCompressionPasswordStore(keychain).load(), QStringLiteral("only-copy"));
    EXPECT_FALSE(QNDefaults::object(key).isValid());
    EXPECT_EQ(item(*keychain).secret, QByteArray("only-copy"));
}

TEST(CompressionPasswordFailures, ALockedKeyringIsNeitherOverwrittenNorTheLegacyValueLost) {
    ASSERT_TRUE(TestSession::instance().startKeyring());
    const auto keychain = std::make_shared<const Keychain>(Keychain::Options{{}, 3s});
    // This item has to be stored before the lock below, while the keyring still accepts writes.
    ASSERT_TRUE(keychain->store(platform::Identifiers::application, QStringLiteral("Other"), "x",
                                QStringLiteral("Other")));
    QNDefaults::set(QStringLiteral("older"), key);
    ASSERT_TRUE(TestSession::instance().lockKeyring());

    const QNCompressionPasswordStore store(keychain);
    // The old value is still returned and stays in the settings, because it could not be moved
    // into the locked keyring.
    EXPECT_EQ(store.load(), QStringLiteral("older"));
    EXPECT_EQ(QNDefaults::object(key).toString(), QStringLiteral("older"));
    EXPECT_FALSE(QFileInfo::exists(platform::Paths::applicationData() + QStringLiteral("/Keychain")))
        << "a locked keyring sends nothing to the file";
}
