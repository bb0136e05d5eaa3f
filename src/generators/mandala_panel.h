#pragma once
// The mandala panel: the guide circles rebuilt from the template,
// multiplier and "relative" box, the guide points offered for snapping, the
// painting of spokes and circles, the centre button, the switch of the
// intersection search and the two intersection buttons. It reaches the
// panel's controls through the window that hosts the editor.
#include <functional>

class TCanvas;
class TEditor;

// The panel's own values; the window holds one.
struct TMandalaPanel {
    // The length of the spokes painted from the centre, in millimetres.
    float FLastMandalaSectionLength = 1000.0f;
    // The multiplier of the guide circles' diameters.
    float FMandala_Circle_Factor = 1.0f;
};

// Rebuilds the guide values from the panel (template text, relative box,
// multiplier) and repaints.
void edMandala_circle_templateChange(TEditor& editor, TMandalaPanel& panel);

// The painter of the guides for the drawing area's paint, in the editor's view.
std::function<void(TCanvas&)> mandalaGuidePaintHook(TEditor& editor, const TMandalaPanel& panel);

// Fills the editor's services and connects the panel's controls.
void installMandalaPanel(TEditor& editor, TMandalaPanel& panel);
