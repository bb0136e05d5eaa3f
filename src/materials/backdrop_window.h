#pragma once
// The window's side of the backdrops: the backdrop tab (add, choose, place,
// delete, opacity), the backdrop tool's drag, the placement undo, the paint
// hook and the records of the project file. The functions taking an editor
// run in a window that hosts the tab (canvas/panel_host.h).
#include "materials/backdrop.h"
#include "materials/backdrop_list.h"
#include "model/json.h"

#include <QString>
#include <memory>
#include <vector>

class QImage;
class TBackdrop;
class TEditor;
struct TPaintContext;

// The backdrops of the project, in drawing order, and the state of the
// backdrop tab; the window holds one.
class TBackdropPanel {
public:
    TBackdropList List;
    // The opacity the backdrops are painted at (the tab's slider).
    float FBackdropAlpha = 0.8f;
    // Set while the backdrop boxes are filled from a backdrop: their change
    // events then apply nothing.
    bool FBackdropSelectionChanging = false;
};

// Wires the tab's widgets and the drawing area's backdrop services.
void installBackdrops(TEditor& w);
void registerBackdropCommands();
void actAddBackdropExecute(TEditor& editor);

// Reads an image (or a PDF's pages) into new backdrops; shows "FileNotFound"
// or the decoder's refusal and returns null when nothing was made. A path
// that does not exist is looked for in the project file's folder.
TBackdrop* loadBackdropFile(TEditor& w, const QString& projectFile, const QString& path);
// Reads an image file the way backdrops do (size caps, 1 GB allocation
// limit); false with the reason.
bool readBackdropImage(const QString& path, QImage& out, QString* error);
// Appends a made backdrop: its first history state, its combo item, chosen.
TBackdrop* appendBackdrop(TEditor& w, std::unique_ptr<TBackdrop> b);

// Frees every backdrop and empties the combo; disables the delete button.
void clearBackdrops(TEditor& w);
void unselectBackdrops(TEditor& w);
// The backdrop chosen in cmbBackdrop (null when none).
TBackdrop* selectedBackdrop(TEditor& w);
void cmbBackdropChange(TEditor& w);
void applyBackdropNumberBoxes(TEditor& w, bool recordHistory);
void btnDeleteBackdropClick(TEditor& w);
// Undo (or redo) of the chosen backdrop's placement; true when it moved.
bool undoBackdropPlacement(TEditor& w, bool redo);

// The project file: the records to write, and the backdrops of records read.
std::vector<TJsonValue> backdropRecordsOf(TEditor& w);
// The pictures embedded in the records share `room` bytes decoded; those that
// would pass it stay undecoded (their texts kept) and are named together in
// one message.
void loadBackdropRecords(TEditor& w, const std::vector<TJsonValue>& records, const QString& projectFile,
                         qint64 room = kMaxBackdropPicturesBytes);

// A message text in the window's language, the English one when untranslated.
QString translatedText(TEditor& w, const char* key, const char* english);

// Fills the paint context's backdrop step.
void setBackdropPaint(TEditor& w, TPaintContext& ctx);
