#pragma once
// The environments of the model routines, filled from an editor: the mandala
// routines and the hit test see the editor's document, view, active layer,
// palette and mandala boxes.
#include "canvas/hit_test.h"
#include "canvas/mandala_items.h"

class TEditor;

TMandalaEnv mandalaEnvOf(TEditor& editor);
THitTestEnv hitTestEnvOf(TEditor& editor);
