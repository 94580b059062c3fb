/*
 * Checks the numeric codes and localization keys of QNError by running over allQNErrors, so a case
 * added to that list is tested here without further work.
 */
#include "app/Common/Support/QNError.h"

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
    // The set drops repeats, so a size one below the number of cases allows a single shared key;
    // the next line names the pair.
    EXPECT_EQ(keys.size(), std::size(allQNErrors) - 1);
    EXPECT_EQ(localizationKey(QNError::archiveError), localizationKey(QNError::archiveZipError));
}
