#pragma once

class QApplication;

/// Follows the desktop's light or dark preference: when the portal asks for dark and the
/// platform's palette is light (no theme plug-in carried it over), the application takes a
/// dark palette of its own, so the drawn controls and the standard widgets agree.
void applyDesktopAppearance(QApplication& application);
