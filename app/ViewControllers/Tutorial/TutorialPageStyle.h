#pragma once

class QIcon;
class QLabel;
class QPalette;

namespace braxen {

/// Gives a tutorial page its picture and its large title, so that both pages look alike.
void styleTutorialPage(QLabel* image, QLabel* title);

/// The arrow of a step button, drawn in the palette's text colour, and clearly fainter when the
/// button is disabled, so that the reader sees at once which way there is more to read.
QIcon tutorialArrow(bool forward, const QPalette& palette);

} // namespace braxen
