#include "app/Common/Support/QNSendEmail.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/AppLogger.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <QObject>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

/// Puts a stand-in mail program first on PATH that writes its arguments, one a line, to a file.
QString installMailProgram() {
    const QString bin = TestSession::instance().makeFolder(QStringLiteral("bin"));
    const QString record = TestSession::instance().home() + QStringLiteral("/mail-arguments");
    QFile script(bin + QStringLiteral("/xdg-email"));
    script.open(QIODevice::WriteOnly);
    script.write(
        QStringLiteral(
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\nmv '%1.part' '%1'\n")
            .arg(record)
            .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
    return record;
}

QStringList readLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(QNSendEmail, ComposesWithTheFileTheLogAndTheSupportAddress) {
    const QString record = installMailProgram();
    QNDefaults::set(QStringLiteral("help@example.org"), braxen::Addresses::supportEmail);
    const QString failed =
        TestSession::instance().makeFolder(QStringLiteral("failed")) + "/broken archive.zip";
    QFile(failed).open(QIODevice::WriteOnly);

    QObject context;
    std::optional<bool> composed;
    QNSendEmail::sendSupportEmail(QUrl::fromLocalFile(failed), &context, [&](bool ok) { composed = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return composed.has_value(); }, 10000));
    EXPECT_TRUE(*composed);
    EXPECT_EQ(
        readLines(record),
        (QStringList{"--utf8", "--subject", "Braxen could not extract an archive", "--body",
                     "Please tell us what happened. The archive that failed and Braxen's log "
                     "are attached.",
                     "--attach", failed, "--attach", appLogFileURL().toLocalFile(), "help@example.org"}));
}

TEST(QNSendEmail, AMailProgramThatIsMissingOrFindsNoClientIsAFailure) {
    const QString bin = TestSession::instance().makeFolder(QStringLiteral("mail-bin"));
    struct Case {
        const char* name;
        const char* script; // none: no mail program at all
        bool composed;
    };
    // xdg-email's own statuses: 3 when no program for mailto: is found, 4 when it failed.
    const Case cases[] = {
        {"no program", nullptr, false},
        {"no mail client", "#!/bin/sh\nsleep 0.3\nexit 3\n", false},
        {"the client failed", "#!/bin/sh\nexit 4\n", false},
        {"composed", "#!/bin/sh\nexit 0\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(bin + QStringLiteral("/xdg-email"));
        if (c.script) {
            QFile script(bin + QStringLiteral("/xdg-email"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(c.script);
            script.close();
            script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        qputenv("PATH", QFile::encodeName(bin) + ":/usr/bin:/bin");
        QObject context;
        std::optional<bool> composed;
        QNSendEmail::sendSupportEmail(QUrl::fromLocalFile(QStringLiteral("/tmp/x.zip")), &context,
                                      [&](bool ok) { composed = ok; });
        // The call returns before the program has ended.
        EXPECT_FALSE(composed.has_value());
        ASSERT_TRUE(QTest::qWaitFor([&] { return composed.has_value(); }, 10000));
        EXPECT_EQ(*composed, c.composed);
    }
}

TEST(QNSendEmail, ArgumentsLeaveOutAMissingLogAndAnAddressThatLooksLikeAnOption) {
    const QStringList arguments = QNSendEmail::emailArguments(QUrl::fromLocalFile(QStringLiteral("/a/b.zip")),
                                                              QString(), QStringLiteral("-x"));
    EXPECT_EQ(arguments.count(QStringLiteral("--attach")), 1);
    EXPECT_EQ(arguments.last(), QStringLiteral("/a/b.zip"));
}
