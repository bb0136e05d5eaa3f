#pragma once
// A notice that lies over the drawing area takes only the pointer over its own
// controls (its links, its close button): everywhere else, its margins and the
// gap between its links, the pointer goes on to the drawing under it, so a
// tool works there as it does a few millimetres away.
class QWidget;

// Keeps `panel`'s shape to its visible controls, each with `margin` pixels
// around it, as they move, grow, show and hide.
void keepPanelToItsControls(QWidget* panel, int margin = 3);
