/*
 * Turns integer codes into error cases, and error cases into text in two steps: localizationKey()
 * picks the table key and localizedDescription() looks it up. There is no state.
 */
#include "app/Common/Support/QNError.h"

#include "app/Common/Settings/LocalizedString.h"

#include <algorithm>
#include <iterator>

// Searches the list of cases instead of casting, because a cast would accept any integer. So 1011
// gives archiveZipError, while 1013, in a gap between codes, gives none. A new case must also be
// added to that list to be found.
std::optional<QNError> qnErrorFromCode(int code) {
    const auto it = std::find_if(std::begin(allQNErrors), std::end(allQNErrors),
                                 [code](QNError error) { return static_cast<int>(error) == code; });
    if (it == std::end(allQNErrors))
        return std::nullopt;
    return *it;
}

QString localizationKey(QNError error) {
    switch (error) {
    case QNError::extractError:
        return QStringLiteral("Error.Extract.Support");
    // Both archive errors share one key, so the user reads the same text for 1002 and 1011.
    case QNError::archiveError:
    case QNError::archiveZipError:
        return QStringLiteral("Error.Archive");
    case QNError::emptyFolder:
        return QStringLiteral("Error.Empty");
    case QNError::emptySelection:
        return QStringLiteral("Error.EmptySelection");
    case QNError::noValidArchiveFiles:
        return QStringLiteral("Error.NoValidArchiveFiles");
    case QNError::extractPasswordError:
        return QStringLiteral("Error.Password");
    case QNError::copyFileError:
        return QStringLiteral("Error.CopyFile");
    case QNError::inValidEXEFiles:
        return QStringLiteral("Error.Invalid.EXE.Files");
    case QNError::inValidDMSFiles:
        return QStringLiteral("Error.Invalid.DMS.Files");
    case QNError::inValidVolumeFiles:
        return QStringLiteral("Error.MissingOtherVolumes");
    case QNError::noreadpermission:
        return QStringLiteral("Error.NoReadPermission");
    case QNError::stillInProcessing:
        return QStringLiteral("Error.StillInProcessing");
    case QNError::noEmailSupport:
        return QStringLiteral("Error.NoEmail");
    case QNError::openAppError:
        return QStringLiteral("Error.OpenAppError");
    }
    // Reached only by a value that names no case, such as one cast from a stray integer. Leaving
    // out a default lets the compiler warn when a new case has no key.
    return {};
}

QString localizedDescription(QNError error) {
    // The keys are those of localizationKey(); a test checks that every table holds them.
    return localizedString(localizationKey(error));
}
