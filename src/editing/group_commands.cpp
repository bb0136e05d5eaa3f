/*
 * Connects an editor to the routines that group, align, order, turn and scale its selection, and
 * registers the commands by action name. A command takes what it needs from the editor's canvas
 * and state and runs its routine on the state; grouping and aligning refresh the selection info
 * only when the routine reports success. Turning and scaling work on an environment that holds a
 * copy of the rotation centre, so the order is build, run, write back. The typed and fixed steps
 * both end in rotateSelectionOf or scaleSelectionOf.
 */
#include "editing/group_commands.h"

#include "ui/prompts.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "editing/align_order.h"
#include "editing/text_editing.h"
#include "canvas/groups.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QString>

TRotateScaleEnv rotateScaleEnvOf(TEditor& editor)
{
    // The centre goes in by value, but the callbacks hold a reference to the editor, so the
    // environment must not outlive it.
    TRotateScaleEnv env;
    env.FIsRotationCenterSpecified = editor.canvas().FIsRotationCenterSpecified;
    env.FRotationCenter = editor.canvas().FRotationCenter;
    // The service may be unset, so it is tested at each call and not once when the environment is
    // built.
    env.updateMandalaCopies = [&editor](THW_Path* item, bool) {
        if (editor.services().updateMandalaCopies)
            editor.services().updateMandalaCopies(item);
    };
    env.showStatus = [&editor](const QString& key) {
        editor.setText(QStringLiteral("lblStatus"), editor.translate(key));
    };
    env.showTextRotation = [&editor](float rotation) {
        editor.setValue(QStringLiteral("nbTextRotation"), rotationBoxAngle(double(rotation)));
    };
    return env;
}

void keepRotationCenter(TEditor& editor, const TRotateScaleEnv& env)
{
    // The environment holds copies, so a centre that the routine changed would be lost with it if
    // these two fields were not written back.
    editor.canvas().FIsRotationCenterSpecified = env.FIsRotationCenterSpecified;
    editor.canvas().FRotationCenter = env.FRotationCenter;
}

bool rotateSelectionOf(TEditor& editor, double angle, bool pushSnapshot)
{
    TRotateScaleEnv env = rotateScaleEnvOf(editor);
    const bool turned = rotateSelection(editor.state(), env, angle, pushSnapshot);
    // Runs whatever the result was, so the canvas and the environment agree even when nothing
    // turned.
    keepRotationCenter(editor, env);
    return turned;
}

bool scaleSelectionOf(TEditor& editor, double scaleX, double scaleY, bool pushSnapshot)
{
    TRotateScaleEnv env = rotateScaleEnvOf(editor);
    const bool scaled = scaleSelection(editor.state(), env, scaleX, scaleY, pushSnapshot);
    keepRotationCenter(editor, env);
    return scaled;
}

void actCreateGroupExecute(TEditor& editor)
{
    if (createGroup(editor.state()) > 0)
        editor.refreshSelectionInfo();
}

void actUngroupExecute(TEditor& editor)
{
    if (selectGroupMembersOrUngroup(editor.state(), true))
        editor.refreshSelectionInfo();
}

void actAlignLeftExecute(TEditor& editor, const QString& actionName)
{
    // Has no value until alignKindOfAction returns true, so it must not be read before that test.
    TAlignKind kind;
    if (!alignKindOfAction(actionName, kind))
        return;
    TAlignEnv env;
    env.MoveOptions.MandalaMode = editor.canvas().FIsMandalaMode;
    // Points at the canvas's own centre, not at a copy, so there is no write-back step here as
    // there is for turning.
    env.MoveOptions.LastMandalaCenter = &editor.canvas().FLastMandalaCenter;
    env.updateMandalaCopies = [&editor](THW_Path* item, bool) {
        if (editor.services().updateMandalaCopies)
            editor.services().updateMandalaCopies(item);
    };
    env.forgetFirstSelection = [&editor] { editor.canvas().FFirstSelection = nullptr; };
    if (alignSelection(editor.state(), kind, env))
        editor.refreshSelectionInfo();
}

void actOrder_BringToFrontExecute(TEditor& editor)
{
    bringSelectionToFront(editor.state());
}

void actOrder_SendToBackExecute(TEditor& editor)
{
    sendSelectionToBack(editor.state());
}

void actSpecifyRotationAngleExecute(TEditor& editor)
{
    QString text;
    if (!TPrompts::inputQuery(editor.translate(QStringLiteral("askRotationAngle")),
                              editor.translate(QStringLiteral("askRotationAngleBody")), text))
        return;
    double angle = 0.0;
    // An entry that is refused ends the command with the selection untouched and no undo step; 90
    // turns it a quarter clockwise and records one.
    if (parseRotationAngle(text, angle))
        rotateSelectionOf(editor, angle, true);
}

void actSpecifyScaleRatioExecute(TEditor& editor, bool horizontally, bool vertically)
{
    QString text;
    if (!TPrompts::inputQuery(editor.translate(QStringLiteral("askScalingRatio")),
                              editor.translate(QStringLiteral("askScalingRatioBody")), text))
        return;
    double ratio = 0.0;
    // An axis that was not asked for gets the factor 1.0 and keeps its size: a ratio of 2 for
    // horizontal only scales by 2.0 and 1.0.
    if (parseScaleRatio(text, ratio))
        scaleSelectionOf(editor, horizontally ? ratio : 1.0, vertically ? ratio : 1.0, true);
}

void actMakeSelectedLineLevelExecute(TEditor& editor, bool horizontal)
{
    // Can be null or left over from a deleted shape. The order of the tests below matters: kind()
    // reads through the pointer, so it must come after the null test and the search in the list.
    THW_Path* line = editor.canvas().FLastRightClickMousePosItem;
    // The line may have been deleted since the right click: only a shape that
    // is still in the document is looked at.
    if (!line || !editor.state().PathList().contains(line) || line->kind() != THW_ShapeKind::Line)
        return;
    // The angle is measured on the clicked line, but the whole selection turns by it.
    const double angle = levelingAngle(*line, horizontal);
    rotateSelectionOf(editor, angle, true);
}

void registerGroupCommands()
{
    registerCommand(QStringLiteral("actCreateGroup"), actCreateGroupExecute);
    registerCommand(QStringLiteral("actUngroup"), actUngroupExecute);
    for (const char* n :
         {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignMiddleH", "actAlignMiddleV"}) {
        const QString name = QString::fromLatin1(n);
        // The name is captured by value because the loop's string is gone when the command runs;
        // actAlignLeftExecute needs it to find the edge.
        registerCommand(name, [name](TEditor& editor) { actAlignLeftExecute(editor, name); });
    }
    // Submenu captions only.
    registerCommand(QStringLiteral("actAlignment"), [](TEditor&) {});
    registerCommand(QStringLiteral("actOrder"), [](TEditor&) {});
    registerCommand(QStringLiteral("actOrder_BringToFront"), actOrder_BringToFrontExecute);
    registerCommand(QStringLiteral("actOrder_SendToBack"), actOrder_SendToBackExecute);

    // Positive angles turn clockwise. The table is local, so the lambdas below copy the angle out
    // of it.
    const struct {
        const char* name;
        double angle;
    } turns[] = {{"actRotateCW1Deg", 1.0}, {"actRotateCW5Deg", 5.0}, {"actRotateCCW1Deg", -1.0}, {"actRotateCCW5Deg", -5.0}};
    for (const auto& t : turns)
        registerCommand(QString::fromLatin1(t.name),
                        [a = t.angle](TEditor& editor) { rotateSelectionOf(editor, a, true); });
    // A step up and a step down do not cancel exactly: 1.05 and then 0.95 leaves 0.9975 of the
    // size.
    const struct {
        const char* name;
        double factor;
    } scales[] = {{"actScaleUp1", 1.01}, {"actScaleUp5", 1.05}, {"actScaleDown1", 0.99}, {"actScaleDown5", 0.95}};
    for (const auto& s : scales)
        registerCommand(QString::fromLatin1(s.name),
                        [f = s.factor](TEditor& editor) { scaleSelectionOf(editor, f, f, true); });

    registerCommand(QStringLiteral("actSpecifyRotationAngle"), actSpecifyRotationAngleExecute);
    registerCommand(QStringLiteral("actSpecifyScaleRatio"),
                    [](TEditor& editor) { actSpecifyScaleRatioExecute(editor, true, true); });
    registerCommand(QStringLiteral("actSpecifyScaleRatioHorizontally"),
                    [](TEditor& editor) { actSpecifyScaleRatioExecute(editor, true, false); });
    registerCommand(QStringLiteral("actSpecifyScaleRatioVertically"),
                    [](TEditor& editor) { actSpecifyScaleRatioExecute(editor, false, true); });
    registerCommand(QStringLiteral("actMakeSelectedLineHorizontal"),
                    [](TEditor& editor) { actMakeSelectedLineLevelExecute(editor, true); });
    registerCommand(QStringLiteral("actMakeSelectedLineVertical"),
                    [](TEditor& editor) { actMakeSelectedLineLevelExecute(editor, false); });
}
