#include "app/Common/Support/QNError.h"

#include "app/Common/Settings/QNDefaults.h"

#include <gtest/gtest.h>
#include <set>

TEST(QNError, CodesBuildTheirCaseAndNothingElse) {
    EXPECT_EQ(qnErrorFromCode(3001), QNError::stillInProcessing);
    EXPECT_EQ(qnErrorFromCode(1012), QNError::noreadpermission);
    for (const int other : {1013, 2000, 0, -1001, 1000})
        EXPECT_EQ(qnErrorFromCode(other), std::nullopt) << other;
    for (const QNError error : allQNErrors)
        EXPECT_EQ(qnErrorFromCode(code(error)), error);
}

TEST(QNError, EveryCaseHasAnErrorKeyAndOnlyTheTwoArchiveCasesShareOne) {
    std::set<QString> keys;
    for (const QNError error : allQNErrors) {
        EXPECT_TRUE(localizationKey(error).startsWith(QLatin1String("Error."))) << code(error);
        keys.insert(localizationKey(error));
    }
    EXPECT_EQ(keys.size(), std::size(allQNErrors) - 1);
    EXPECT_EQ(localizationKey(QNError::archiveError), localizationKey(QNError::archiveZipError));
}

TEST(QNError, EveryCaseReadsInEveryInterfaceLanguage) {
    const QStringList languages = QNDefaults::interfaceLanguages();
    ASSERT_GE(languages.size(), 3);
    for (const QString& language : languages) {
        QNDefaults::set(language, QStringLiteral("QNLanguage"));
        for (const QNError error : allQNErrors) {
            const QString text = localizedDescription(error);
            EXPECT_FALSE(text.isEmpty());
            EXPECT_NE(text, localizationKey(error))
                << language.toStdString() << " lacks the text of " << code(error);
        }
        EXPECT_EQ(localizedDescription(QNError::archiveError),
                  localizedDescription(QNError::archiveZipError));
    }
    QNDefaults::set(QStringLiteral("en"), QStringLiteral("QNLanguage"));
    const QString english = localizedDescription(QNError::extractPasswordError);
    QNDefaults::set(QStringLiteral("zh-Hans"), QStringLiteral("QNLanguage"));
    EXPECT_NE(localizedDescription(QNError::extractPasswordError), english) << "looked up anew at each call";
}
