#pragma once

#include <QString>

/// The names by which the desktop and the other processes know Braxen.
namespace platform::Identifiers {

inline const QString application = QStringLiteral("com.qn.Braxen");
inline const QString group = QStringLiteral("group.com.qn.Braxen");
inline const QString helper = QStringLiteral("com.qn.DorvelHelper");

} // namespace platform::Identifiers
