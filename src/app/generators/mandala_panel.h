#pragma once
// The window's mandala panel: the guide circles rebuilt from the template,
// multiplier and "relative" box, the guide points offered for snapping, the
// painting of spokes and circles, the centre button, the switch of the
// intersection search and the two intersection buttons.
#include <functional>

class TCanvas;
class TfrmHidewright;

// Rebuilds the guide values from the panel (template text, relative box,
// multiplier) and repaints.
void edMandala_circle_templateChange(TfrmHidewright& w);

// The painter of the guides for the window's paint, in the window's view.
std::function<void(TCanvas&)> mandalaGuidePaintHook(TfrmHidewright& w);

// Fills the window's hooks and connects the panel's controls.
void installMandalaPanel(TfrmHidewright& w);
