#include "app/Common/Support/QNSendEmail.h"

#include "app/Common/Settings/QNDefaults.h"
#include "app/Common/Support/Addresses.h"
#include "app/Common/Support/AppLogger.h"
#include "tests/support/TestSession.h"

#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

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

    ASSERT_TRUE(QNSendEmail::sendSupportEmail(QUrl::fromLocalFile(failed)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 10000));
    EXPECT_EQ(
        readLines(record),
        (QStringList{"--utf8", "--subject", "Braxen could not extract an archive", "--body",
                     "Please tell us what happened. The archive that failed and Braxen's log "
                     "are attached.",
                     "--attach", failed, "--attach", appLogFileURL().toLocalFile(), "help@example.org"}));
}

TEST(QNSendEmail, NothingWithoutAnAttachmentAndFalseWithoutAMailProgram) {
    const QString record = installMailProgram();
    EXPECT_TRUE(QNSendEmail::sendSupportEmail(std::nullopt));
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(record));

    qputenv("PATH", QFile::encodeName(TestSession::instance().makeFolder(QStringLiteral("empty-bin"))));
    EXPECT_FALSE(QNSendEmail::sendSupportEmail(QUrl::fromLocalFile(QStringLiteral("/tmp/x.zip"))));
}

TEST(QNSendEmail, ArgumentsLeaveOutAMissingLogAndAnAddressThatLooksLikeAnOption) {
    const QStringList arguments = QNSendEmail::emailArguments(QUrl::fromLocalFile(QStringLiteral("/a/b.zip")),
                                                              QString(), QStringLiteral("-x"));
    EXPECT_EQ(arguments.count(QStringLiteral("--attach")), 1);
    EXPECT_EQ(arguments.last(), QStringLiteral("/a/b.zip"));
}
