#pragma once
// TCanvasTool: a tool of the drawing area as an object, chosen by the name of
// its button ("sbLine"). A new tool is one file: a class derived from
// TCanvasTool and one registration line,
//
//     registerCanvasTool("sbMyTool", [] { return std::make_unique<TMyTool>(); });
//
// in its subsystem's registration function (app/register_commands.cpp). The window
// hands every click of the left button on the drawing area to the tool of the
// pressed button, paints its preview with the other previews and repaints
// while the cursor moves when the tool follows it.
#include "canvas/shift_state.h"
#include "model/hw_types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

class TCanvas;
class TEditor;

class TCanvasTool {
public:
    virtual ~TCanvasTool() = default;
    // The tool's button was pressed.
    virtual void activate(TEditor& editor) {}
    // Another tool was chosen: whatever was half built is dropped.
    virtual void deactivate(TEditor& editor) {}
    // A click at `point` (mm, already snapped). True when the tool took it
    // (the click is then no selection click).
    virtual bool click(TEditor& editor, const TPointF& point, const TShiftState& shift) = 0;
    // True while the preview depends on the cursor: every move repaints.
    virtual bool followsCursor(const TEditor& editor) const { return false; }
    // Draws the construction under way towards the cursor.
    virtual void paintPreview(TCanvas& canvas, const TEditor& editor) const {}
};

using TCanvasToolFactory = std::function<std::unique_ptr<TCanvasTool>()>;

// Registers (or replaces) the tool of a button name; an empty factory removes it.
void registerCanvasTool(const QString& buttonName, TCanvasToolFactory factory);
void unregisterCanvasTool(const QString& buttonName);
bool hasCanvasTool(const QString& buttonName);
// The button names with a tool, sorted.
QStringList registeredCanvasTools();

// The tool objects of one editor, made on first use from the registered
// factories. A tool made once keeps its state until it is deactivated.
class TCanvasToolSet {
public:
    // The tool of the button name, null when none is registered.
    TCanvasTool* find(const QString& buttonName);
    // Deactivates the tool chosen before (also when it is the same one: its
    // construction starts afresh) and activates the tool of the button name.
    void select(TEditor& editor, const QString& buttonName);
    // The button chosen last with select().
    const QString& currentName() const { return FCurrent; }
    // Its tool, null when it has none.
    TCanvasTool* current() { return find(FCurrent); }

private:
    std::map<QString, std::unique_ptr<TCanvasTool>> FTools;
    QString FCurrent;
};
