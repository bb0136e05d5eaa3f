#pragma once
// The keyboard of the main window: key-down runs the rule decideKey chooses,
// key-up takes the undo step that wheel rotation and scaling left pending,
// and the action shortcuts are set from one table.
class QKeyEvent;
class TfrmHidewright;
struct TRotateScaleEnv;

// The turning and scaling environment of the window's selection: its
// rotation centre, and the mandala copies brought along.
TRotateScaleEnv rotateScaleEnvOf(TfrmHidewright& w);
// Keeps the centre a step fixed, so that the next step turns or scales about it.
void keepRotationCenter(TfrmHidewright& w, const TRotateScaleEnv& env);

// Sets the action shortcuts and the key-up handling of the window.
void installKeyboard(TfrmHidewright& w);
// The window's key-down; true when a rule took the key.
bool formKeyDown(TfrmHidewright& w, QKeyEvent* e);
// The window's key-up.
void formKeyUp(TfrmHidewright& w, QKeyEvent* e);
