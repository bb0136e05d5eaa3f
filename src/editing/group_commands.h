#pragma once
// The commands of groups, alignment, drawing order, turning and scaling, as
// commands over an editor. The work is done by the window-free routines of
// groups.h, align_order.h and rotate_scale.h; these feed them with the
// editor's fixed centre, mandala service, status line and prompts.
#include "canvas/rotate_scale.h"

#include <QString>

class TEditor;

// The turning and scaling environment of the editor: its fixed centre, the
// mandala copies service, the status line "lblStatus" and the text rotation
// box "nbTextRotation". Write the centre back with keepRotationCenter.
TRotateScaleEnv rotateScaleEnvOf(TEditor& editor);
void keepRotationCenter(TEditor& editor, const TRotateScaleEnv& env);

// The selection turned by `angle` degrees (clockwise on screen) or scaled by
// the factors about the fixed centre, with or without an undo snapshot. The
// window's key handler and wheel call these; the step commands too.
bool rotateSelectionOf(TEditor& editor, double angle, bool pushSnapshot);
bool scaleSelectionOf(TEditor& editor, double scaleX, double scaleY, bool pushSnapshot);

void actCreateGroupExecute(TEditor& editor);
void actUngroupExecute(TEditor& editor);
// The six align commands share this one: the action's name tells the edge.
void actAlignLeftExecute(TEditor& editor, const QString& actionName);
void actOrder_BringToFrontExecute(TEditor& editor);
void actOrder_SendToBackExecute(TEditor& editor);

// Asks for an angle; one that is not 0 and lies strictly between -360 and 360
// turns the selection.
void actSpecifyRotationAngleExecute(TEditor& editor);
// Asks for a ratio from 0.1 to 10 and scales both ways, or only one.
void actSpecifyScaleRatioExecute(TEditor& editor, bool horizontally, bool vertically);
// Turns the selection so that the line under the last right click becomes
// horizontal (or vertical). Nothing happens when there was none, it is no
// line or it is no longer in the document.
void actMakeSelectedLineLevelExecute(TEditor& editor, bool horizontal);

// Registers the commands above (and the rotation and scaling steps) in the
// command table.
void registerGroupCommands();
