#pragma once

class QLabel;

namespace braxen {

/// Gives a tutorial page its picture and its large title, so that both pages look alike.
void styleTutorialPage(QLabel* image, QLabel* title);

} // namespace braxen
