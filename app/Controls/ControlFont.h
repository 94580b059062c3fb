#pragma once

#include <QFont>

/// The typeface of the drawn labels. Sizes are in device-independent pixels, the unit of
/// every drawing's coordinates, so a label keeps its place in its artwork on any screen.
namespace controls {

/// "Avenir Next" Medium where it is installed, else the system's interface font at medium
/// weight.
QFont labelFont(int pixelSize);
/// The size of the system's interface font in pixels (13 on a common desktop).
int systemFontSize();
/// The size of small control labels, in the proportion 10 : 13 to the system size.
int labelFontSize();

} // namespace controls
