#pragma once
// The five tools that build the everyday shapes from clicks (sbLine, sbRect,
// sbCircle, sbDot, sbBezier) as tool objects over an editor, and what they
// read from it: the option boxes of their tabs, the environment of the click
// handlers and the preview of the construction under way.
#include "canvas/draw_tools.h"
#include "canvas/tool_previews.h"

class TEditor;

// The option boxes of the tools' tabs, lengths in millimetres whatever the unit shown.
TToolOptions readToolOptions(const TEditor& editor);
// The click handlers' environment over the editor: its document, clicked
// points, options, line type and services. The current line type of the
// palette becomes the state's.
// New shapes take the window's current line type.
void syncLineType(TEditor& editor);
TDrawToolEnv drawToolEnvOf(TEditor& editor);
// The preview of a construction of `tool` towards the cursor.
TToolPreview toolPreviewOf(const TEditor& editor, TDrawToolKind tool);

// Registers the five tools by their buttons' names.
void registerShapeTools();
