#pragma once
// The mandala routines' environment for a command that runs on an editor:
// the editor's document, clicked points and modes, the section count and
// rotation of the mandala panel and the current centre.
#include "generators/mandala_items.h"

class TEditor;

TMandalaEnv mandalaEnvOf(TEditor& editor);
