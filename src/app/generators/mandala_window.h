#pragma once
// The main window's share of the mandala items: the mandala values read from
// its boxes and fields, the drawing tools' last click in mandala mode, the
// copies brought in step after edits, and the mirror command (Ctrl+Y).
#include "canvas/canvas_services.h"
#include "canvas/mandala_items.h"

#include <QString>
#include <vector>

class TfrmHidewright;

// The env of the window as it stands: the drawing tools' env, the section
// count and rotation boxes and the current centre.
TMandalaEnv mandalaEnvOf(TfrmHidewright& w);

// The last click of the line, Bezier, rectangle or circle tool in mandala
// mode (the clicked points before it and the point): the shape becomes an
// item with one undo snapshot. False for a tool it does not take.
bool mandalaToolClick(TfrmHidewright& w, const QString& tool, const std::vector<TPointF>& clicked, const TPointF& p,
                      const TShiftState& shift);

// Mirrors the selected mandala items; one undo snapshot when any was mirrored.
void actMirrorMandalaItemExecute(TfrmHidewright& w);

// Fills the window's waiting hooks and gives the mirror action its shortcut.
void installMandalaItems(TfrmHidewright& w);
