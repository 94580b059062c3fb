#include "app/Discovery/UniqueServiceName.h"

#include <gtest/gtest.h>

TEST(UniqueServiceName, Parses) {
    EXPECT_TRUE(UniqueServiceName::fromRawValue(QStringLiteral("uuid:x")));
}
