#pragma once
// The window's side of the stitch tool that the drawing area's paint calls.
class TCanvas;
class TEditor;

// The stroke step of the paint: the run's route, search circle and next holes.
void paintStitchRunPreview(TEditor& editor, TCanvas& canvas);

// The thread simulation step of the paint: the hole chains as the simulation
// switches show them.
void paintStitchSimulation(TEditor& editor, TCanvas& canvas);
