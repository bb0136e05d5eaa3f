#pragma once
// The window's side of the backdrops: the backdrop tab (add, choose, place,
// delete, opacity), the backdrop tool's drag, the placement undo, the paint
// hook and the records of the project file.
#include "model/json.h"

#include <QString>
#include <memory>
#include <vector>

class QImage;
class TBackdrop;
class TEditor;
class TfrmHidewright;
struct TPaintContext;

// Wires the tab's widgets and the drawing area's backdrop services.
void installBackdrops(TfrmHidewright& w);
void registerBackdropCommands();
void actAddBackdropExecute(TEditor& editor);

// Reads an image (or a PDF's pages) into new backdrops; shows "FileNotFound"
// or the decoder's refusal and returns null when nothing was made. A path
// that does not exist is looked for in the project file's folder.
TBackdrop* loadBackdropFile(TfrmHidewright& w, const QString& projectFile, const QString& path);
// Reads an image file the way backdrops do (size caps, 1 GB allocation
// limit); false with the reason.
bool readBackdropImage(const QString& path, QImage& out, QString* error);
// Appends a made backdrop: its first history state, its combo item, chosen.
TBackdrop* appendBackdrop(TfrmHidewright& w, std::unique_ptr<TBackdrop> b);

// Frees every backdrop and empties the combo; disables the delete button.
void clearBackdrops(TfrmHidewright& w);
void unselectBackdrops(TfrmHidewright& w);
// The backdrop chosen in cmbBackdrop (null when none).
TBackdrop* selectedBackdrop(TfrmHidewright& w);
void cmbBackdropChange(TfrmHidewright& w);
void applyBackdropNumberBoxes(TfrmHidewright& w, bool recordHistory);
void btnDeleteBackdropClick(TfrmHidewright& w);
// Undo (or redo) of the chosen backdrop's placement; true when it moved.
bool undoBackdropPlacement(TfrmHidewright& w, bool redo);

// The project file: the records to write, and the backdrops of records read.
std::vector<TJsonValue> backdropRecordsOf(TfrmHidewright& w);
void loadBackdropRecords(TfrmHidewright& w, const std::vector<TJsonValue>& records, const QString& projectFile);

// A message text in the window's language, the English one when untranslated.
QString translatedText(TfrmHidewright& w, const char* key, const char* english);

// Fills the paint context's backdrop step.
void setBackdropPaint(TfrmHidewright& w, TPaintContext& ctx);
