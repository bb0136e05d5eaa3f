/*
 * Connects menu actions to the routines that delete, flip and reverse shapes, adding the prompts
 * and editor updates around them. The three deleting commands pass the same set of callbacks,
 * through which the routines reach the editor without knowing it. Flips share one function that is
 * told its direction by the action name.
 */
#include "editing/shape_commands.h"

#include "ui/prompts.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/flip_shapes.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QString>

#include <memory>

// The callbacks hold the editor by reference, so it must outlive the returned value.
TDeleteEnv deleteEnvOf(TEditor& editor)
{
    TDeleteEnv env;
    env.editingText = [&editor] { return editor.canvas().FEditingText; };
    env.leaveTextEditing = [&editor](std::unique_ptr<THW_Path> removedText) {
        // The text that went with the deletion is freed at the end of this
        // call: nothing may point at it any more, and its editing ends.
        if (removedText && editor.canvas().FEditingText == removedText.get())
            editor.canvas().FEditingText = nullptr;
        // This service is optional. By now a removed text is no longer the edited one, so the
        // service cannot reach it through FEditingText.
        if (editor.services().leaveTextEditing)
            editor.services().leaveTextEditing();
    };
    env.refreshSelectionInfo = [&editor] { editor.refreshSelectionInfo(); };
    return env;
}

QString duplicatesDeletedMessage(const TEditor& editor, int count)
{
    return editor.translate(QStringLiteral("duplicates_deleted")) + QLatin1Char(' ') + QString::number(count);
}

void actDeleteSelectedShapesExecute(TEditor& editor)
{
    deleteSelectedShapes(editor.state(), deleteEnvOf(editor));
    editor.repaintDrawingArea();
}

void actClearAllExecute(TEditor& editor)
{
    // Any answer but Yes returns before anything is touched.
    if (TPrompts::messageDlg(editor.translate(QStringLiteral("OK2RemoveAll")), TMsgDlgType::Confirmation,
                             mbYes | mbNo) != mrYes)
        return;
    editor.canvas().Clicked_Points.clear();
    clearAllShapes(editor.state(), deleteEnvOf(editor));
    // The next choice of the mandala tool brings its centre into sight again.
    editor.setTag(QStringLiteral("sbMandala"), 0);
    // Comes after the clearing, so that the list is rebuilt from the layers that remain.
    editor.refreshLayerList();
}

void actDeleteDuplicatesExecute(TEditor& editor)
{
    // The false asks for deletion, not just a count.
    const int count = countOrDeleteDuplicates(editor.state(), false, deleteEnvOf(editor));
    TPrompts::messageDlg(duplicatesDeletedMessage(editor, count), TMsgDlgType::Information, mbOK);
}

void actFlipSelectedPathsExecute(TEditor& editor, const QString& actionName)
{
    // The comparison is exact, so a misspelt name flips vertically.
    const bool horizontal = actionName == QLatin1String("actFlipHorizontally");
    // The copies of a flipped mandala item follow with their meeting points.
    flipSelectedPaths(editor.state(), horizontal,
                      [&editor](THW_Path* item, bool) { editor.updateMandalaCopies(item, true); });
}

void actReversePathExecute(TEditor& editor)
{
    reverseSelectedPaths(editor.state());
}

void registerShapeCommands()
{
    registerCommand(QStringLiteral("actDeleteSelectedShapes"), actDeleteSelectedShapesExecute);
    registerCommand(QStringLiteral("actClearAll"), actClearAllExecute);
    registerCommand(QStringLiteral("actDeleteDuplicates"), actDeleteDuplicatesExecute);
    // The name is captured by value: the list it comes from is gone after the loop, while the
    // command may run much later.
    for (const QString& name : {QStringLiteral("actFlipHorizontally"), QStringLiteral("actFlipVertically")})
        registerCommand(name, [name](TEditor& editor) { actFlipSelectedPathsExecute(editor, name); });
    registerCommand(QStringLiteral("actReversePath"), actReversePathExecute);
}
