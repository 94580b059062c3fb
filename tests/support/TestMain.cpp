// The main of every test program: a private home and bus first, then the Qt application.
#include "tests/support/TestSession.h"

#include <gtest/gtest.h>

#ifdef BRAXEN_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    const bool child = TestSession::startedByTest(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const bool listing = ::testing::GTEST_FLAG(list_tests);
    if (child)
        TestSession::instance().joinParent();
    else if (!listing)
        TestSession::instance().setUp();
    else // listing the tests needs no private session, but widgets still need a platform
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        TestApplication app(argc, argv);
        TestApplication::setOrganizationDomain(QStringLiteral("qn.com"));
        TestApplication::setApplicationName(QStringLiteral("Braxen"));
        result = RUN_ALL_TESTS();
    }
    if (!listing)
        TestSession::instance().tearDown();
    return result;
}
