#pragma once
// The editor's busy cursor for the length of a scope, also when the work in
// it fails.
#include "canvas/editor.h"

class TEditorBusy {
public:
    explicit TEditorBusy(TEditor& editor) : FEditor(editor) { FEditor.setBusy(true); }
    ~TEditorBusy() { FEditor.setBusy(false); }
    TEditorBusy(const TEditorBusy&) = delete;
    TEditorBusy& operator=(const TEditorBusy&) = delete;

private:
    TEditor& FEditor;
};
