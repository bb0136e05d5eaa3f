#pragma once
// The editor's share of the mandala items: the mandala values read from the
// panel's boxes and the canvas state, the drawing tools' last click in mandala
// mode, the copies brought in step after edits, and the mirror command (Ctrl+Y).
#include "canvas/canvas_services.h"
#include "canvas/mandala_items.h"

#include <QString>
#include <functional>
#include <vector>

class TEditor;

// The env of the editor as it stands: the drawing tools' env (with the
// window's option boxes), the section count and rotation boxes and the
// current centre.
TMandalaEnv mandalaToolEnvOf(TEditor& editor);

// The last click of the line, Bezier, rectangle or circle tool in mandala
// mode (the clicked points before it and the point): the shape becomes an
// item with one undo snapshot. False for a tool it does not take.
bool mandalaToolClick(TEditor& editor, const QString& tool, const std::vector<TPointF>& clicked, const TPointF& p,
                      const TShiftState& shift);

// Mirrors the selected mandala items; one undo snapshot when any was mirrored.
void actMirrorMandalaItemExecute(TEditor& editor);

// The copies of an item follow it, with their meeting points when asked.
std::function<void(THW_Path*, bool)> mandalaCopiesHook(TEditor& editor);

// Fills the editor's waiting services and gives the mirror action its shortcut.
void installMandalaItems(TEditor& editor);
