#pragma once
// TPanelHost: what the panels and dialogs of a subsystem may ask of the window
// that hosts them, beside the editor (canvas/editor.h). The main window
// implements both; an editor without a window (the tests' TTestEditor) has no
// host, and a command then works on a dialog of its own.
#include "canvas/editor.h"
#include "model/json.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QAction;
class QWidget;
class TBackdropPanel;
class TCanvasTool;
class THW_Path;
class TPalettePanel;
class TPrickingIronGroup;
class TPrickingIronPresets;

class TPanelHost {
public:
    virtual ~TPanelHost() = default;

    // ---- the window and its dialogs --------------------------------------------------
    // The window itself: the parent of the dialogs that live as long as it, and
    // the owner under which they are found by name.
    virtual QWidget* hostWidget() = 0;
    // Creates the dialogs that live as long as the window (once, in their order).
    virtual void createDialogs() = 0;
    // Translates a dialog by its component names before it is shown.
    virtual void translateForm(QWidget* form) = 0;
    // The window's action of that name ("actBoxJoint"), null when absent.
    virtual QAction* action(const QString& name) const = 0;
    // The interface language ("en", "ja" ...).
    virtual QString langID() const = 0;
    // The per-user folder of the program.
    virtual QString appDataPath() const = 0;

    // ---- the view and the panels ------------------------------------------------------
    // Fits the view to the drawing, as the Reset View command does.
    virtual void actResetViewExecute() = 0;
    virtual void repaintPalettePanels() = 0;
    // Sets the 40 line types to their defaults (made anew with `create`) and
    // shows them on the swatches.
    virtual void initPalletList(bool create) = 0;
    // Chooses a palette entry (0..39) as a left click on its swatch does.
    virtual void clickPalletSwatch(int index) = 0;
    // The last cursor position over the drawing area, in millimetres (no snap).
    virtual TPointF lastMouseModelPoint() const = 0;
    // The part of the drawing the drawing area shows (empty before it exists).
    virtual TRectF visibleModelRect() const = 0;

    // ---- file dialogs ---------------------------------------------------------------
    // The folder a file dialog for one kind of file ("Export", "ImportSVG" ...)
    // opens in, and the folder of a file chosen in it, kept for the next one.
    virtual QString fileDialogFolder(const QString& kind) const = 0;
    virtual void rememberFileDialogFolder(const QString& kind, const QString& chosenFile) = 0;
    // The file of the open project (empty while it is untitled).
    virtual QString projectFileName() const = 0;
    // Runs the Print command of the window (page setup, preview, print).
    virtual void printDrawing() = 0;

    // ---- pricking irons --------------------------------------------------------------
    // The iron presets of the window (null before they are read) and the tree
    // of the stitching panel that lists them.
    virtual TPrickingIronPresets* prickingIrons() const = 0;
    virtual void fillPrickingIronTree() = 0;

    // ---- the project -------------------------------------------------------------------
    // False until the window has made its document and read its options, and
    // again once it has freed them.
    virtual bool documentOpen() const = 0;
    // The caption for a project file (the program's name alone when empty).
    virtual void setWindowCaption(const QString& fileName) = 0;
    virtual void setProjectFileName(const QString& fileName) = 0;
    // Marks the document changed, stamping its change time, or unchanged.
    virtual void setProjectChanged(bool changed) = 0;
    // A text key in a given language, empty when the table has none.
    virtual QString translationIn(const QString& langId, const QString& key) const = 0;
    // Shows or hides the project memo below the drawing area.
    virtual void setMemoExpanded(bool expanded) = 0;
    // Whether the print areas of the last print job are known (painted then).
    virtual void setPrintAreaAvailable(bool available) = 0;
    // The paths unpacking the built-in parts gave, one per entry.
    virtual QStringList systemRepositoryFiles() const = 0;
    // Irons made for hole references no preset matches.
    virtual std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons() = 0;
    // The window's side of the undo history: attached once, its actions
    // refreshed, emptied; and the window's pointers at shapes forgotten
    // before shapes are freed.
    virtual void attachUndoHistory() = 0;
    virtual void refreshUndoActions() = 0;
    virtual void clearUndoStacks() = 0;
    virtual void clearDrawing() = 0;
    virtual void forgetShapePointers() = 0;
    // The backdrops of the project: their records for the project file, all of
    // them dropped, and those of records read from `projectFile` loaded.
    virtual std::vector<TJsonValue> backdropRecords() = 0;
    virtual void dropBackdrops() = 0;
    virtual void loadBackdrops(const std::vector<TJsonValue>& records, const QString& projectFile) = 0;

    // ---- the drawing area's tools ------------------------------------------------------
    // The tool object of a tool button ("sbStitch"), null when it has none.
    virtual TCanvasTool* canvasTool(const QString& buttonName) = 0;

    // The backdrops of the project and the state of the backdrop tab.
    virtual TBackdropPanel& backdropPanel() = 0;
    // The line palette panel: the 40 line types and their swatches.
    virtual TPalettePanel& palettePanel() = 0;
    // The shapes of the document in drawing order (empty until it exists).
    virtual std::vector<THW_Path*> shapesOfDocument() = 0;
    // The factor on line widths while printing (1 on the screen).
    virtual float printLineFactor() const = 0;
};

// The window behind an editor; null for an editor without one.
inline TPanelHost* panelHostOf(TEditor& editor)
{
    return dynamic_cast<TPanelHost*>(&editor);
}
