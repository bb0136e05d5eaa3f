#pragma once
// The dice cup: from the cup's inner sizes, its whole stitched pattern in the
// drawing. The side panel (a rectangle for a cylinder, else the development
// of the truncated cone), its second side, the stitching lines of the bottom
// and top rims with the side-seam lines between them, the bottom disc with
// its stitching circle, and the holes: the bottom rim line takes exactly as
// many holes as the disc's circle, so that the two sew together hole for hole.
//
// The result depends on the inputs and the pricking settings alone: nothing
// goes through the view, the mouse, the palette selection or the pitch-mode
// and marking boxes, which all stay as they were.
#include "model/hw_types.h"

#include <QString>
#include <functional>
#include <vector>

class TEditor;
class QWidget;
class TfrmDiceCup;

// What the dialog asks for, lengths in millimetres.
struct TDiceCupInputs {
    double TopD = 60.0;              // Dt
    double BottomD = 50.0;           // Db
    double Height = 90.0;            // h
    double LeatherThickness = 2.0;   // t
    double OffsetBottomPiece = 3.0;  // sb: disc edge to its stitching circle
    double OffsetSideSeam = 2.5;     // ss: panel end to the side seam line
    double OffsetLower = 3.0;        // sd: bottom rim to its stitching line
    double OffsetUpper = 3.0;        // st: top rim to its stitching line
    bool StitchTopRim = true;
    double CompensationPercent = 58.0;  // f in %
};

// The shapes one cup added, by id.
struct TDiceCupShapes {
    bool IsRectangle = false;
    // The cone's apex (the sector's centre) in the drawing; unset for a rectangle.
    TPointF Apex;
    double BottomRimLength = 0.0;  // pi Db'
    double TopRimLength = 0.0;     // pi Dt'
    std::vector<int> BottomRim;    // the rim that joins the disc, in pieces
    std::vector<int> TopRim;
    int Side = 0;                  // the panel's side from the path
    int Closing = 0;               // the second side, added
    std::vector<int> BottomLine;   // stitching line along the bottom rim
    std::vector<int> TopLine;
    std::vector<int> SeamLines;    // the two side-seam stitching lines
    std::vector<int> Marks;        // the four ticks where the seam lines start
    int Disc = 0;
    int DiscLine = 0;              // the disc's stitching circle
    int DiscHoles = 0;             // n
};

// Adds the cup to the editor's document on the active layer as one undo step.
// On any fault shows its message (argument errors in their own words),
// leaves the document as it was and returns false.
bool makeDiceCup(TEditor& editor, const TDiceCupInputs& in, TDiceCupShapes* made = nullptr);

// Shows the dialog (translated, in the window's unit) and on OK makes the cup.
bool runDiceCupCommand(TEditor& editor, TfrmDiceCup& dialog);

// The window's dialog (made at start-up), else one for this run; zooms to fit
// after a cup was made.
void actMakeDiceCupExecute(TEditor& editor);

// Makes the window's dialog, once; the last of its start-up dialogs.
void createDiceCupDialog(QWidget& window);

void registerDiceCupCommands();
