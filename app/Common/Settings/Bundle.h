#pragma once

#include <QString>
#include <QStringList>

/// The texts and other resources compiled into the program, below ":/".
namespace braxen::Bundle {

/// Makes sure the compiled-in resources are registered; cheap after the first call.
void ensureLoaded();

/// The names of the "<name>.lproj" folders, in name order.
QStringList localizations();

} // namespace braxen::Bundle
