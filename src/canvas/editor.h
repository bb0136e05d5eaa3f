#pragma once
// TEditor: what a tool or a command may ask of the window it works in. The
// main window implements it; tests use a TTestEditor with a state, a canvas
// state and components held in maps, so that tools and commands run without
// a window.
//
// Components are reached by their names ("chkTrim_NotchMode", "nbLineLength1",
// "tabTop_Line", "actUndo"), never as widgets. A name the window does not
// have reads as unchecked, 0 or empty, and writing to it does nothing.
#include "model/hw_types.h"

#include <QString>

class THWState;
class THW_Options;
class THW_Path;
class TLinePalette;
class TPrickingIron;
struct TCanvasServices;
struct TCanvasState;

class TEditor {
public:
    virtual ~TEditor() = default;

    // ---- state ---------------------------------------------------------------------------
    // The document, its meeting points, ids, current line type and undo history.
    virtual THWState& state() = 0;
    virtual const THWState& state() const = 0;
    // The view, gesture, modes and clicked points of the drawing area.
    virtual TCanvasState& canvas() = 0;
    virtual const TCanvasState& canvas() const = 0;
    virtual THW_Options& options() = 0;
    virtual const THW_Options& options() const = 0;
    // The 40 line types.
    virtual TLinePalette& palette() = 0;
    virtual const TLinePalette& palette() const = 0;
    // The services of other parts of the program (an entry not set does nothing).
    virtual TCanvasServices& services() = 0;
    // A text key in the interface language (the key itself when untranslated).
    virtual QString translate(const QString& key) const = 0;

    // ---- services ----------------------------------------------------------------------
    // Records one undo step of the document, then takes the selection's facts
    // anew as refreshSelectionInfo does.
    virtual void pushUndoSnapshot() = 0;
    virtual void repaintDrawingArea() = 0;
    virtual void deselectAll() = 0;
    // The status labels and panels that follow the selection.
    virtual void refreshSelectionInfo() = 0;
    // The status labels for one shape (length, id ...).
    virtual void showPathInfo(THW_Path* path) = 0;
    // The layer list after the document's layers changed (undo, redo, load).
    virtual void refreshLayerList() = 0;
    // The busy cursor around long work.
    virtual void setBusy(bool busy) = 0;
    // The selected palette entry (-1: none).
    virtual int getSelectedPalletIndex() const = 0;
    // The mandala copies of an item follow it (with their meeting points when asked).
    virtual void updateMandalaCopies(THW_Path* item, bool withIntersections) = 0;
    // True when the same key was handled less than `intervalMs` ago (a key
    // held down repeats); the time of this call is kept either way.
    virtual bool isDebounced(const QString& key, qint64 intervalMs) = 0;
    // Presses the select tool as its button would.
    virtual void switchToSelectTool() = 0;

    // ---- stitching ---------------------------------------------------------------------
    // The iron chosen in the pricking-iron tree (null before one is) and the
    // number of its blades the chosen entry stands for.
    virtual TPrickingIron* selectedPrickingIron() const = 0;
    virtual int selectedNumOfBlades() const = 0;

    // ---- components by name ----------------------------------------------------------------
    // The name of the pressed tool button ("sbLine"), empty when none.
    virtual QString currentToolName() const = 0;
    virtual bool isChecked(const QString& name) const = 0;
    virtual void setChecked(const QString& name, bool checked) = 0;
    // A number box's value as it shows it.
    virtual double valueOf(const QString& name) const = 0;
    // A number box that holds a length, in millimetres whatever the unit shown.
    virtual double lengthOf(const QString& name) const = 0;
    // As lengthOf, but a setting typed in millimetres that the box now shows
    // as the nearest inch step comes back as typed, until the box is changed.
    virtual double keptLengthOf(const QString& name) const { return lengthOf(name); }
    virtual void setValue(const QString& name, double value) = 0;
    // Shows a length given in millimetres in the unit of the window.
    virtual void setLength(const QString& name, double mm) = 0;
    virtual QString textOf(const QString& name) const = 0;
    // Sets the text of a label or a line edit ("lblStatus").
    virtual void setText(const QString& name, const QString& text) = 0;
    // Brings the page of a tab bar to the front ("tabTop_Line").
    virtual void showPage(const QString& name) = 0;
    virtual void setActionEnabled(const QString& name, bool enabled) = 0;
    // The number a component keeps for itself (0 until set): the mandala
    // button's tag says whether its centre was brought into sight once.
    virtual int tagOf(const QString& name) const = 0;
    virtual void setTag(const QString& name, int tag) = 0;
};

// A text of the translator in the interface language, or the English words
// while the table has no phrase for the key.
inline QString translatedOr(const TEditor& editor, const char* key, const char* english)
{
    const QString k = QString::fromLatin1(key);
    const QString t = editor.translate(k);
    return t.isEmpty() || t == k ? QString::fromUtf8(english) : t;
}
