/*
 * Seals and opens with SecretBox, then checks that a changed byte, another key or a shortened
 * message opens to nothing.
 */
#include "platform/core/SecretBox.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(SecretBox, OpensOnlyWhatWasSealedUnderTheSameKeyUnaltered) {
    const QByteArray key = SecretBox::newKey();
    ASSERT_EQ(key.size(), SecretBox::keySize);
    const QByteArray plain = "s\xc3\xa9same";
    const QByteArray sealed = SecretBox::seal(key, plain);
    EXPECT_FALSE(sealed.contains(plain));
    EXPECT_NE(SecretBox::seal(key, plain), sealed) << "each sealing takes a new nonce";
    EXPECT_EQ(SecretBox::open(key, sealed), plain);
    EXPECT_EQ(SecretBox::open(key, SecretBox::seal(key, {})), QByteArray());

    QByteArray altered = sealed;
    // Flipping one bit guarantees a different byte, whatever the last one was.
    altered[altered.size() - 1] = char(altered.back() ^ 1);
    EXPECT_FALSE(SecretBox::open(key, altered));
    EXPECT_FALSE(SecretBox::open(SecretBox::newKey(), sealed));
    EXPECT_FALSE(SecretBox::open(key, sealed.left(10)));
    // A key of the wrong length gives an empty result, which callers must check for.
    EXPECT_TRUE(SecretBox::seal(key.left(16), plain).isEmpty());
}
