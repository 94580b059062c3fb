#pragma once

class QWidget;

/// Where a window of ours first appears. Left to itself a window manager may put a new window
/// partly off the screen; these windows open over the window the user works in, else in the
/// middle of the screen, and always wholly inside the screen's free area.
namespace controls {

/// Moves a window that has not been shown yet: centred over the application's active window
/// (another of our windows), else over the screen that holds the mouse pointer. A window
/// already shown once keeps the place the user gave it.
void placeNewWindow(QWidget* window);

} // namespace controls
