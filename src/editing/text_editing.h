#pragma once
// The text editor's work on the document, without widgets: committing the
// typed text of the text being edited, rebuilding it when a property box
// changes, and leaving or ending the editing. The window keeps the edit box,
// its focus and the input method, and asks these functions what to do.
#include <QString>

class TEditor;
class THW_Path;

// The five property boxes of the text page as the outline takes them.
struct TTextBoxValues {
    float FontSize = 10.0f;
    float Rotation = 0.0f;
    QString FontFamily;
    float Stretch = 1.0f;
    float Radius = 0.0f;  // mm
};

// nbFontSize, nbTextRotation, cmbFontNames, nbTextTracking and nbTextRadius1
// (read in millimetres whatever the unit shown).
TTextBoxValues textBoxValues(const TEditor& editor);
// True when the shape already shows these values (compared exactly).
bool hasTextValues(const THW_Path& text, const TTextBoxValues& v);
// An angle in degrees brought into the rotation box's range, above -180 and
// up to 180, turning the same way: a label stored at 270 is shown as -90.
double rotationBoxAngle(double degrees);
// While the rotation box still shows the text's own angle (brought into its
// range and to its one decimal), the text keeps that angle exactly, so that
// editing a label at 270 or at 33.69 degrees does not turn it.
void keepTextRotation(const THW_Path& text, TTextBoxValues& v);
// A dimension's label keeps the dimension's font family whatever the boxes
// show, and its size, stretch and radius while the boxes still show those
// (at their precision). Other texts are left to the boxes.
void keepDimensionLabelStyle(const THW_Path& text, TTextBoxValues& v);
// Sets the text in the outline at the shape's own anchor; a dimension's
// label is kept centred on the centre of its old outline.
void rebuildText(THW_Path& text, const QString& tx, const TTextBoxValues& v);
// True when the outline holds at least one point.
bool hasOutline(const THW_Path& text);
// True when the edited text is a shape of the document (a new text is not,
// until its first commit).
bool editedTextInDocument(const TEditor& editor);

enum class TTextCommit {
    Nothing,  // nothing edited, or blanks for a new text
    Added,    // a new text joined the document (one undo step)
    Updated,  // a text of the document was rebuilt (one undo step)
    Deleted,  // a text of the document became empty and went (one undo step)
};

// Commits the typed text to the edited text: blanks around it are dropped;
// an empty text or one the font draws nothing of removes a text of the
// document (a new one stays outside it); otherwise the text is rebuilt from
// the boxes and a new text is added on the active layer and selected. Every
// change of the document is one undo step. After Deleted nothing is edited.
TTextCommit commitEditedText(TEditor& editor, const QString& typed);

// A property box changed: the edited text takes the boxes' values at once,
// without an undo step (the next commit records it). A text that was never
// typed has nothing to show and keeps its start mark. True when rebuilt.
bool applyTextBoxValues(TEditor& editor);

enum class TTextLeave {
    None,      // nothing was edited
    Freed,     // the edited text was not in the document: it is gone, editing ended
    Restored,  // a text of the document: the box shows its text again, editing goes on
};

// Leaving the editing (tool change, deselection, cancel): a text that is not
// in the document is freed; one of the document is left as it is.
TTextLeave leaveEditedText(TEditor& editor);
// Forgets the edited text; frees it when asked and it is not in the document
// (a shape of the document is the document's).
void forgetEditedText(TEditor& editor, bool freeShape);
